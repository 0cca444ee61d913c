// MS-NRBF (the .NET binary object-graph format): a small value model, a reader
// that treats its input as untrusted, and a writer that lays records out the
// way the .NET BinaryFormatter does.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform::nrbf {

// Every malformed or unsupported input ends in this one error type; the
// message names the byte offset and what was expected there.
class FormatError : public std::runtime_error {
  public:
    FormatError(size_t offset, const std::string& what);
    // For content that parses but does not fit the expected record (no offset).
    explicit FormatError(const std::string& what);
    static constexpr size_t kNoOffset = static_cast<size_t>(-1);
    size_t Offset() const { return offset_; }

  private:
    size_t offset_;
};

enum class RecordType : uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
};

enum class BinaryType : uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

enum class PrimitiveType : uint8_t {
    None = 0,
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
    Null = 17,
    String = 18,
};

enum class BinaryArrayType : uint8_t {
    Single = 0,
    Jagged = 1,
    Rectangular = 2,
    SingleOffset = 3,
    JaggedOffset = 4,
    RectangularOffset = 5,
};

// One primitive value. Fixed-size kinds keep their raw little-endian bits
// (so -0.0 and NaN payloads survive a round trip); Char, Decimal and String
// keep their UTF-8 text.
struct Primitive {
    PrimitiveType type = PrimitiveType::Null;
    uint64_t bits = 0;
    std::string text;

    static Primitive Bool(bool v);
    static Primitive Int32(int32_t v);
    static Primitive Single(float v);
    static Primitive Double(double v);
    static Primitive Int64(int64_t v);
    static Primitive OfBits(PrimitiveType type, uint64_t bits);
    static Primitive OfText(PrimitiveType type, std::string text);

    bool AsBool() const { return bits != 0; }
    int32_t AsInt32() const { return static_cast<int32_t>(static_cast<uint32_t>(bits)); }
    int64_t AsInt64() const { return static_cast<int64_t>(bits); }
    float AsSingle() const;
    double AsDouble() const;

    bool operator==(const Primitive&) const = default;
};

// Size in bytes of a fixed-size primitive, 0 for the variable ones.
size_t PrimitiveSize(PrimitiveType type);
bool IsValidPrimitive(PrimitiveType type);

class Object;

// A member value or an array element: null, a primitive, or an object of the
// graph (shared objects are the same pointer).
struct Value {
    enum class Kind : uint8_t { Null, Primitive, Object };
    Kind kind = Kind::Null;
    Primitive primitive;
    Object* object = nullptr;

    Value() = default;
    Value(Primitive p) : kind(Kind::Primitive), primitive(std::move(p)) {}
    Value(Object* o) : kind(o ? Kind::Object : Kind::Null), object(o) {}
    bool IsNull() const { return kind == Kind::Null; }
};

// Type of one class member, as given by the class record's MemberTypeInfo.
struct MemberInfo {
    std::string name;
    BinaryType type = BinaryType::Object;
    PrimitiveType primitive = PrimitiveType::None;  // Primitive, PrimitiveArray
    std::string className;                          // SystemClass, Class
    std::string classLibrary;                       // Class
};

// A class's metadata, shared by every instance of that class in a graph.
struct ClassLayout {
    std::string name;     // full type name with namespace
    std::string library;  // library display name; empty for system classes
    bool systemClass = false;
    bool hasTypes = true;  // written as ...WithMembersAndTypes
    std::vector<MemberInfo> members;

    int MemberIndex(std::string_view member) const;  // -1 when absent
};

class StringObject;
class ClassObject;
class ArrayObject;

class Object {
  public:
    enum class Kind : uint8_t { String, Class, Array };
    explicit Object(Kind k) : kind(k) {}
    virtual ~Object() = default;
    const Kind kind;

    // The object as its concrete kind, or null when it is another kind.
    StringObject* AsString();
    ClassObject* AsClass();
    ArrayObject* AsArray();
    const StringObject* AsString() const;
    const ClassObject* AsClass() const;
    const ArrayObject* AsArray() const;
};

class StringObject final : public Object {
  public:
    explicit StringObject(std::string v) : Object(Kind::String), value(std::move(v)) {}
    std::string value;
};

class ClassObject final : public Object {
  public:
    explicit ClassObject(std::shared_ptr<const ClassLayout> l)
        : Object(Kind::Class), layout(std::move(l)), values(layout->members.size()) {}
    std::shared_ptr<const ClassLayout> layout;
    std::vector<Value> values;  // one per layout member, same order
    // Value types (structs) are written inline with a negative id.
    bool valueType = false;

    const Value* Find(std::string_view member) const;
};

class ArrayObject final : public Object {
  public:
    enum class Shape : uint8_t { SinglePrimitive, SingleString, SingleObject, Binary };
    explicit ArrayObject(Shape s) : Object(Kind::Array), shape(s) {}
    Shape shape;
    PrimitiveType primitive = PrimitiveType::None;  // SinglePrimitive
    // Binary arrays only:
    BinaryArrayType arrayType = BinaryArrayType::Single;
    std::vector<int32_t> lengths;
    std::vector<int32_t> lowerBounds;
    MemberInfo elementType;       // name unused
    std::vector<Value> elements;  // row-major
};

// An object graph: owns every object; `root` is the top object.
class Graph {
  public:
    StringObject* NewString(std::string value);
    ClassObject* NewClass(std::shared_ptr<const ClassLayout> layout);
    ArrayObject* NewArray(ArrayObject::Shape shape);
    Object* root = nullptr;
    size_t ObjectCount() const { return objects_.size(); }

  private:
    std::vector<std::unique_ptr<Object>> objects_;
};

struct ReadLimits {
    size_t maxDepth = 64;  // nesting of inline records
};

// Parses one stream. Throws FormatError for anything the .NET reader would
// not accept, and for inputs past the limits.
Graph Read(std::string_view bytes, const ReadLimits& limits = {});

// Serialises the graph rooted at graph.root (which must be a class object).
std::string Write(const Graph& graph);

// "Name, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null".
std::string LibraryDisplayName(std::string_view simpleName);

}  // namespace platform::nrbf
