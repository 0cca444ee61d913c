/*
 * Implements the in-memory model of NRBF data: primitives held as raw bits or text, member lookup
 * by name, checked downcasts and the graph that owns the objects. Numeric factories pack their
 * value through OfBits, and AsSingle and AsDouble undo that for floating point. Objects are made
 * through Graph, which keeps them and hands out plain pointers.
 */
#include <cstring>

#include "platform/nrbf/Nrbf.h"

namespace platform::nrbf {

FormatError::FormatError(size_t offset, const std::string& what)
    : std::runtime_error("NRBF: at byte " + std::to_string(offset) + ": " + what), offset_(offset) {}
// For errors not tied to a place in the data; kNoOffset takes the place of the byte position.
FormatError::FormatError(const std::string& what) : std::runtime_error("NRBF: " + what), offset_(kNoOffset) {}

Primitive Primitive::Bool(bool v) {
    return OfBits(PrimitiveType::Boolean, v ? 1 : 0);
}
Primitive Primitive::Int32(int32_t v) {
    // Going through uint32_t keeps the upper half zero: -1 is stored as 0x00000000FFFFFFFF, not as
    // 64 set bits.
    return OfBits(PrimitiveType::Int32, static_cast<uint32_t>(v));
}
Primitive Primitive::Int64(int64_t v) {
    return OfBits(PrimitiveType::Int64, static_cast<uint64_t>(v));
}
Primitive Primitive::Single(float v) {
    uint32_t b;
    // Copies the bit pattern rather than converting the number, so 1.0f becomes 0x3F800000 and
    // negative zero and NaN bits survive.
    std::memcpy(&b, &v, 4);
    return OfBits(PrimitiveType::Single, b);
}
Primitive Primitive::Double(double v) {
    uint64_t b;
    std::memcpy(&b, &v, 8);
    return OfBits(PrimitiveType::Double, b);
}
Primitive Primitive::OfBits(PrimitiveType type, uint64_t bits) {
    Primitive p;
    p.type = type;
    p.bits = bits;
    return p;
}
Primitive Primitive::OfText(PrimitiveType type, std::string text) {
    Primitive p;
    p.type = type;
    p.text = std::move(text);
    return p;
}
// Reads the low 32 bits without looking at the type, so the caller must know that this is a
// Single.
float Primitive::AsSingle() const {
    uint32_t b = static_cast<uint32_t>(bits);
    float v;
    std::memcpy(&v, &b, 4);
    return v;
}
double Primitive::AsDouble() const {
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
}

// A result of 0 means that the type has no fixed width here, so it must not be used as a byte
// count.
size_t PrimitiveSize(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Boolean:
        case PrimitiveType::Byte:
        case PrimitiveType::SByte:
            return 1;
        case PrimitiveType::Int16:
        case PrimitiveType::UInt16:
            return 2;
        case PrimitiveType::Int32:
        case PrimitiveType::UInt32:
        case PrimitiveType::Single:
            return 4;
        case PrimitiveType::Int64:
        case PrimitiveType::UInt64:
        case PrimitiveType::Double:
        case PrimitiveType::TimeSpan:
        case PrimitiveType::DateTime:
            return 8;
        default:
            return 0;
    }
}

// Accepts 1 to 16 except 4, a value the format leaves unused; 0 and everything from 17 up are
// refused.
bool IsValidPrimitive(PrimitiveType type) {
    auto v = static_cast<uint8_t>(type);
    return v >= 1 && v <= 16 && v != 4;
}

// Compares names exactly, case included. If a name occurs twice the first one wins, and -1 means
// there is none.
int ClassLayout::MemberIndex(std::string_view member) const {
    for (size_t i = 0; i < members.size(); ++i)
        if (members[i].name == member) return static_cast<int>(i);
    return -1;
}

// Relies on values running parallel to the layout's members, one value at the same index for each.
// The result points into values, so it must not be kept across a change to that container.
const Value* ClassObject::Find(std::string_view member) const {
    int i = layout->MemberIndex(member);
    return i < 0 ? nullptr : &values[static_cast<size_t>(i)];
}

// The cast is unchecked beyond the kind tag, so each object's kind must match its real type. A
// mismatch gives null.
StringObject* Object::AsString() {
    return kind == Kind::String ? static_cast<StringObject*>(this) : nullptr;
}
ClassObject* Object::AsClass() {
    return kind == Kind::Class ? static_cast<ClassObject*>(this) : nullptr;
}
ArrayObject* Object::AsArray() {
    return kind == Kind::Array ? static_cast<ArrayObject*>(this) : nullptr;
}
const StringObject* Object::AsString() const {
    // The const forms reuse the non-const ones, which change nothing in the object.
    return const_cast<Object*>(this)->AsString();
}
const ClassObject* Object::AsClass() const {
    return const_cast<Object*>(this)->AsClass();
}
const ArrayObject* Object::AsArray() const {
    return const_cast<Object*>(this)->AsArray();
}

StringObject* Graph::NewString(std::string value) {
    auto o = std::make_unique<StringObject>(std::move(value));
    // Taken before the move, which leaves the unique_ptr empty. The object itself stays put when
    // objects_ grows, so the pointer remains good while the graph keeps the object; callers must
    // not delete it.
    auto* raw = o.get();
    objects_.push_back(std::move(o));
    return raw;
}
// The layout is shared and const, so many objects of one class can use a single copy.
ClassObject* Graph::NewClass(std::shared_ptr<const ClassLayout> layout) {
    auto o = std::make_unique<ClassObject>(std::move(layout));
    auto* raw = o.get();
    objects_.push_back(std::move(o));
    return raw;
}
ArrayObject* Graph::NewArray(ArrayObject::Shape shape) {
    auto o = std::make_unique<ArrayObject>(shape);
    auto* raw = o.get();
    objects_.push_back(std::move(o));
    return raw;
}

std::string LibraryDisplayName(std::string_view simpleName) {
    return std::string(simpleName) + ", Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
}

}  // namespace platform::nrbf
