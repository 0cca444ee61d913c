// Reader of MS-NRBF streams. The input is untrusted: every length and count
// is checked against the bytes left before anything is allocated for it,
// inline nesting is bounded, and null runs (which stand for many slots in a
// few bytes) draw on a budget proportional to the input size.
#include <unordered_map>

#include "platform/nrbf/Nrbf.h"

namespace platform::nrbf {
namespace {

// Turns a byte stream into a Graph in one forward pass, then fills in the references. Run checks
// the header and loops over top-level records; ReadObjectRecord dispatches on the record type, and
// ReadClassValues and ReadElements come back to it through ReadSlot, so call depth follows record
// nesting. The cursor pos_ moves on just after a bounds check, and objects, libraries and class
// layouts are entered in maps by id as they are met. A MemberReference may point forward, so it is
// kept as a fixup and resolved once MessageEnd has been read. Failures throw FormatError with a
// byte offset.
const char* RecordName(uint8_t r) {
    static const char* names[] = {"SerializedStreamHeader",
                                  "ClassWithId",
                                  "SystemClassWithMembers",
                                  "ClassWithMembers",
                                  "SystemClassWithMembersAndTypes",
                                  "ClassWithMembersAndTypes",
                                  "BinaryObjectString",
                                  "BinaryArray",
                                  "MemberPrimitiveTyped",
                                  "MemberReference",
                                  "ObjectNull",
                                  "MessageEnd",
                                  "BinaryLibrary",
                                  "ObjectNullMultiple256",
                                  "ObjectNullMultiple",
                                  "ArraySinglePrimitive",
                                  "ArraySingleObject",
                                  "ArraySingleString"};
    if (r < sizeof(names) / sizeof(names[0])) return names[r];
    if (r == 21) return "MethodCall";
    if (r == 22) return "MethodReturn";
    return "unknown record";
}

// A MemberReference still to be resolved. The slot is named by owner and index, not by address,
// because an array's elements vector can reallocate while it is being filled, and ReadElements
// passes a temporary Value as the slot.
struct Fixup {
    Object* owner;
    size_t index;
    int32_t id;
    size_t offset;
};

class Reader {
  public:
    // The budget is 4096 slots plus 64 per input byte: a 100-byte stream may spend 10496 slots on
    // null runs, however many arrays they are spread over.
    Reader(std::string_view in, const ReadLimits& limits)
        : in_(in), limits_(limits), slotBudget_(4096 + 64 * in.size()) {}

    Graph Run() {
        size_t start = pos_;
        if (U8("SerializedStreamHeader record") != 0)
            throw FormatError(start, "expected SerializedStreamHeader (record type 0)");
        int32_t rootId = I32("RootId");
        I32("HeaderId");
        size_t verAt = pos_;
        int32_t major = I32("MajorVersion");
        int32_t minor = I32("MinorVersion");
        if (major != 1 || minor != 0)
            throw FormatError(verAt, "unsupported format version " + std::to_string(major) + "." +
                                         std::to_string(minor) + " (expected 1.0)");
        for (;;) {
            size_t at = pos_;
            uint8_t rt = U8("a record type");
            if (rt == static_cast<uint8_t>(RecordType::MessageEnd)) break;
            if (rt == static_cast<uint8_t>(RecordType::BinaryLibrary)) {
                ReadLibrary();
                continue;
            }
            Value v = ReadObjectRecord(rt, at, 0);
            if (v.kind != Value::Kind::Object)
                throw FormatError(at,
                                  std::string("expected a top-level object record, found ") + RecordName(rt));
        }
        // Like the .NET reader, bytes after MessageEnd are not looked at.
        for (const Fixup& f : fixups_) {
            auto it = ids_.find(f.id);
            if (it == ids_.end())
                throw FormatError(f.offset, "MemberReference to object id " + std::to_string(f.id) +
                                                " which the stream never defines");
            // Owners are class objects or arrays, since ReadSlot is called from ReadClassValues
            // and ReadElements alone. Strings have no slots.
            Value& slot = f.owner->AsClass() ? f.owner->AsClass()->values[f.index]
                                             : f.owner->AsArray()->elements[f.index];
            slot = Value(it->second);
        }
        // The root is looked up last because it need not be the first object of the stream. On
        // failure the offset is 1, as RootId follows the one-byte header record type.
        auto root = ids_.find(rootId);
        if (root == ids_.end())
            throw FormatError(
                1, "the root object id " + std::to_string(rootId) + " is not defined in the stream");
        graph_.root = root->second;
        return std::move(graph_);
    }

  private:
    std::string_view in_;
    ReadLimits limits_;
    size_t pos_ = 0;
    size_t slotBudget_;
    Graph graph_;
    std::unordered_map<int32_t, Object*> ids_;
    std::unordered_map<int32_t, std::string> libraries_;
    // Layouts by the id of the object whose record spelled the class out. Instances made from
    // ClassWithId add no entry, so a MetadataId has to name that first record.
    std::unordered_map<int32_t, std::shared_ptr<const ClassLayout>> layouts_;
    std::vector<Fixup> fixups_;

    // Does not wrap: pos_ advances just after Need has confirmed that many bytes, so it stays at
    // or below in_.size().
    size_t Left() const { return in_.size() - pos_; }

    void Need(size_t n, const char* what) {
        if (Left() < n)
            throw FormatError(pos_, std::string("end of stream: expected ") + what + " (" +
                                        std::to_string(n) + " bytes, " + std::to_string(Left()) + " left)");
    }
    // Assembles n little-endian bytes, where n may be at most 8 for the shifts to stay defined: 2C
    // 01 gives 0x2C | 0x01 << 8 = 300. The cast to uint8_t comes first because a signed char of
    // 0x80 or more would spread ones over the upper bits.
    uint64_t Le(size_t n, const char* what) {
        Need(n, what);
        uint64_t v = 0;
        for (size_t i = 0; i < n; ++i)
            v |= static_cast<uint64_t>(static_cast<uint8_t>(in_[pos_ + i])) << (8 * i);
        pos_ += n;
        return v;
    }
    uint8_t U8(const char* what) { return static_cast<uint8_t>(Le(1, what)); }
    int32_t I32(const char* what) { return static_cast<int32_t>(static_cast<uint32_t>(Le(4, what))); }

    // A count or length: non-negative.
    int32_t Count(const char* what) {
        size_t at = pos_;
        int32_t v = I32(what);
        if (v < 0) throw FormatError(at, std::string("negative ") + what + " " + std::to_string(v));
        return v;
    }

    // Reads a string behind a variable-length prefix: 7 bits of the length per byte, lowest first,
    // with the top bit set while more bytes follow. AC 02 reads as 0x2C + (2 << 7) = 300. The
    // length is checked before the string is built, so a false prefix cannot cause a large
    // allocation.
    std::string Lps(const char* what) {
        size_t at = pos_;
        uint32_t len = 0;
        for (int i = 0;; ++i) {
            uint8_t b = U8(what);
            // Four bytes give 28 bits, so the fifth may add just 3 more; a larger value would take
            // the length past 2^31-1.
            if (i == 4 && b > 0x07)
                throw FormatError(at, std::string("length prefix of ") + what + " too large");
            len |= static_cast<uint32_t>(b & 0x7F) << (7 * i);
            if (!(b & 0x80)) break;
            if (i == 4)
                throw FormatError(at, std::string("length prefix of ") + what + " longer than 5 bytes");
        }
        Need(len, what);
        std::string s(in_.substr(pos_, len));
        pos_ += len;
        return s;
    }

    // Charges n slots of a null run to the budget shared by the whole stream. A five-byte
    // ObjectNullMultiple can claim up to 2^31-1 slots, which a check against the bytes left would
    // not catch.
    void Slots(size_t n, size_t at) {
        if (n > slotBudget_) throw FormatError(at, "array slots exceed what an input of this size can hold");
        slotBudget_ -= n;
    }

    void Register(int32_t id, Object* o, size_t at) {
        if (!ids_.emplace(id, o).second)
            throw FormatError(at, "object id " + std::to_string(id) + " defined twice");
    }

    // Runs after the record type byte has been consumed. Library resolves ids on the spot, without
    // fixups, so this record must come before the first class or array that names it.
    void ReadLibrary() {
        size_t at = pos_;
        int32_t id = I32("LibraryId");
        std::string name = Lps("LibraryName");
        if (!libraries_.emplace(id, std::move(name)).second)
            throw FormatError(at, "library id " + std::to_string(id) + " defined twice");
    }

    const std::string& Library(int32_t id, size_t at) {
        auto it = libraries_.find(id);
        if (it == libraries_.end())
            throw FormatError(at,
                              "library id " + std::to_string(id) + " used before its BinaryLibrary record");
        return it->second;
    }

    PrimitiveType PrimType(const char* what) {
        size_t at = pos_;
        auto t = static_cast<PrimitiveType>(U8(what));
        if (!IsValidPrimitive(t))
            throw FormatError(at, std::string("invalid PrimitiveTypeEnumeration ") +
                                      std::to_string(static_cast<int>(t)) + " for " + what);
        return t;
    }

    Primitive ReadPrimitive(PrimitiveType t) {
        switch (t) {
            case PrimitiveType::Char: {
                size_t at = pos_;
                Need(1, "a Char");
                auto lead = static_cast<uint8_t>(in_[pos_]);
                // The lead byte alone gives the length: C3 masked with E0 is C0, so 2 bytes. A
                // four-byte lead yields 0 and is refused, because a .NET Char is one UTF-16 unit
                // and such characters need two.
                size_t n = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : 0;
                if (n == 0) throw FormatError(at, "invalid UTF-8 lead byte of a Char");
                Need(n, "a Char");
                Primitive p = Primitive::OfText(t, std::string(in_.substr(pos_, n)));
                pos_ += n;
                return p;
            }
            case PrimitiveType::Decimal:
                return Primitive::OfText(t, Lps("a Decimal"));
            default: {
                size_t n = PrimitiveSize(t);
                uint64_t bits = Le(n, "a primitive value");
                // Bytes other than 0 count as true and are stored as 1, so that two true values
                // also compare equal in Primitive's operator==, which looks at bits.
                if (t == PrimitiveType::Boolean && bits > 1) bits = 1;
                return Primitive::OfBits(t, bits);
            }
        }
    }

    // Reads the extra data that depends on m.type, which must be set beforehand. String, Object,
    // ObjectArray and StringArray have none and consume no bytes.
    void ReadMemberType(MemberInfo& m) {
        switch (m.type) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray:
                m.primitive = PrimType("a member's AdditionalInfo");
                break;
            case BinaryType::SystemClass:
                m.className = Lps("a SystemClass type name");
                break;
            case BinaryType::Class: {
                m.className = Lps("a Class type name");
                size_t at = pos_;
                m.classLibrary = Library(I32("ClassTypeInfo.LibraryId"), at);
                break;
            }
            default:
                break;
        }
    }

    BinaryType BinType(const char* what) {
        size_t at = pos_;
        uint8_t b = U8(what);
        if (b > 7) throw FormatError(at, std::string("invalid BinaryTypeEnumeration ") + std::to_string(b));
        return static_cast<BinaryType>(b);
    }

    // Reads ClassInfo (and MemberTypeInfo and LibraryId as the record type says).
    ClassObject* ReadClassHeader(uint8_t rt, size_t at) {
        auto layout = std::make_shared<ClassLayout>();
        int32_t id = I32("ClassInfo.ObjectId");
        layout->name = Lps("ClassInfo.Name");
        int32_t count = Count("ClassInfo.MemberCount");
        // A member name takes at least its one-byte length prefix, so a count beyond the bytes
        // left cannot be true. The check has to come before resize; pos_ - 4 points back at the
        // count itself.
        if (static_cast<size_t>(count) > Left())
            throw FormatError(pos_ - 4,
                              "MemberCount " + std::to_string(count) + " larger than the bytes left");
        layout->members.resize(static_cast<size_t>(count));
        for (auto& m : layout->members) m.name = Lps("a member name");
        auto r = static_cast<RecordType>(rt);
        layout->hasTypes =
            r == RecordType::ClassWithMembersAndTypes || r == RecordType::SystemClassWithMembersAndTypes;
        layout->systemClass =
            r == RecordType::SystemClassWithMembers || r == RecordType::SystemClassWithMembersAndTypes;
        if (layout->hasTypes) {
            // The stream lists the type codes of the members first and their additional data
            // after, hence two passes. For an Int32 and a String member the bytes are 00 01 and
            // then 08.
            for (auto& m : layout->members) m.type = BinType("a member's BinaryTypeEnumeration");
            for (auto& m : layout->members) ReadMemberType(m);
        }
        if (!layout->systemClass) {
            size_t libAt = pos_;
            layout->library = Library(I32("LibraryId"), libAt);
        }
        // Stored before the member values are read, so that a nested instance of the same class
        // can already name this record in a ClassWithId. It also has to precede the move in the
        // next line.
        layouts_[id] = layout;
        ClassObject* obj = graph_.NewClass(std::move(layout));
        obj->valueType = id < 0;
        Register(id, obj, at);
        return obj;
    }

    // Reads one value per member in layout order. Primitives of a typed layout have no record byte
    // in front; in a layout without types they come as MemberPrimitiveTyped records through
    // ReadSlot.
    void ReadClassValues(ClassObject* obj, size_t depth) {
        const ClassLayout& layout = *obj->layout;
        for (size_t i = 0; i < layout.members.size(); ++i) {
            const MemberInfo& m = layout.members[i];
            if (layout.hasTypes && m.type == BinaryType::Primitive) {
                obj->values[i] = ReadPrimitive(m.primitive);
                continue;
            }
            size_t at = pos_;
            uint8_t rt = U8("a member value record");
            // A longer run would cover several slots, but a member has one. A run of length 1
            // passes and leaves the member null.
            if (ReadSlot(rt, at, depth, obj, i, obj->values[i]) != 1)
                throw FormatError(at, "null run as the value of member '" + m.name + "'");
        }
    }

    // One member value or array element that is a record. Returns the number
    // of slots it fills (null runs fill several).
    size_t ReadSlot(uint8_t rt, size_t at, size_t depth, Object* owner, size_t index, Value& slot) {
        // Libraries may be declared right before the value that needs them. They fill no slot, so
        // the loop goes on to the real record and moves at along with it for later error offsets.
        while (rt == static_cast<uint8_t>(RecordType::BinaryLibrary)) {
            ReadLibrary();
            at = pos_;
            rt = U8("a value record");
        }
        switch (static_cast<RecordType>(rt)) {
            case RecordType::ObjectNull:
                slot = Value();
                return 1;
            case RecordType::ObjectNullMultiple256: {
                size_t n = U8("NullCount");
                if (n == 0) throw FormatError(at + 1, "null run of length 0");
                return n;
            }
            case RecordType::ObjectNullMultiple: {
                size_t n = static_cast<size_t>(Count("NullCount"));
                if (n == 0) throw FormatError(at + 1, "null run of length 0");
                return n;
            }
            case RecordType::MemberReference:
                // The target may not have been read yet, so the slot stays null until Run resolves
                // it.
                fixups_.push_back({owner, index, I32("MemberReference.IdRef"), at});
                return 1;
            case RecordType::MemberPrimitiveTyped: {
                PrimitiveType t = PrimType("MemberPrimitiveTyped");
                slot = ReadPrimitive(t);
                return 1;
            }
            default:
                slot = ReadObjectRecord(rt, at, depth + 1);
                return 1;
        }
    }

    Value ReadObjectRecord(uint8_t rt, size_t at, size_t depth) {
        // Nested records recurse on the call stack, and this limit bounds that. With the default
        // of 64, depths 0 to 64 pass and a record at depth 65 is refused.
        if (depth > limits_.maxDepth)
            throw FormatError(at, "records nested deeper than " + std::to_string(limits_.maxDepth));
        switch (static_cast<RecordType>(rt)) {
            case RecordType::ClassWithMembersAndTypes:
            case RecordType::SystemClassWithMembersAndTypes:
            case RecordType::ClassWithMembers:
            case RecordType::SystemClassWithMembers: {
                ClassObject* obj = ReadClassHeader(rt, at);
                ReadClassValues(obj, depth);
                return Value(obj);
            }
            case RecordType::ClassWithId: {
                int32_t id = I32("ClassWithId.ObjectId");
                size_t metaAt = pos_;
                int32_t meta = I32("ClassWithId.MetadataId");
                auto it = layouts_.find(meta);
                if (it == layouts_.end())
                    throw FormatError(
                        metaAt, "MetadataId " + std::to_string(meta) + " names no earlier class record");
                ClassObject* obj = graph_.NewClass(it->second);
                obj->valueType = id < 0;
                Register(id, obj, at);
                ReadClassValues(obj, depth);
                return Value(obj);
            }
            case RecordType::BinaryObjectString: {
                int32_t id = I32("BinaryObjectString.ObjectId");
                StringObject* s = graph_.NewString(Lps("BinaryObjectString.Value"));
                Register(id, s, at);
                return Value(s);
            }
            case RecordType::ArraySinglePrimitive: {
                int32_t id = I32("ArrayInfo.ObjectId");
                int32_t len = Count("ArrayInfo.Length");
                PrimitiveType t = PrimType("ArraySinglePrimitive");
                // Char and Decimal have size 0 here but take at least one byte, hence the minimum
                // of 1, which also avoids dividing by zero. With 40 bytes left, an Int32 array may
                // have at most 10 elements.
                size_t each = std::max<size_t>(1, PrimitiveSize(t));
                if (static_cast<size_t>(len) > Left() / each)
                    throw FormatError(pos_, "array of " + std::to_string(len) +
                                                " primitives is longer than the " + std::to_string(Left()) +
                                                " bytes left");
                ArrayObject* a = graph_.NewArray(ArrayObject::Shape::SinglePrimitive);
                a->primitive = t;
                Register(id, a, at);
                a->elements.reserve(static_cast<size_t>(len));
                for (int32_t i = 0; i < len; ++i) a->elements.emplace_back(ReadPrimitive(t));
                return Value(a);
            }
            case RecordType::ArraySingleString:
            case RecordType::ArraySingleObject: {
                int32_t id = I32("ArrayInfo.ObjectId");
                int32_t len = Count("ArrayInfo.Length");
                ArrayObject* a = graph_.NewArray(static_cast<RecordType>(rt) == RecordType::ArraySingleString
                                                     ? ArrayObject::Shape::SingleString
                                                     : ArrayObject::Shape::SingleObject);
                Register(id, a, at);
                // The length is not compared with the bytes left, because null runs let a few
                // bytes fill many slots; ReadElements limits the allocation instead.
                ReadElements(a, static_cast<size_t>(len), nullptr, depth, at);
                return Value(a);
            }
            case RecordType::BinaryArray:
                return Value(ReadBinaryArray(at, depth));
            default:
                throw FormatError(at, std::string("unexpected record ") + RecordName(rt) + " (type " +
                                          std::to_string(rt) + ") where an object record was expected");
        }
    }

    // Reads element records (or bare primitives when `prim` is set) until
    // `len` slots are filled.
    void ReadElements(ArrayObject* a, size_t len, const PrimitiveType* prim, size_t depth, size_t at) {
        if (prim) {
            size_t each = std::max<size_t>(1, PrimitiveSize(*prim));
            if (len > Left() / each)
                throw FormatError(pos_, "array of " + std::to_string(len) +
                                            " primitives is longer than the " + std::to_string(Left()) +
                                            " bytes left");
            a->elements.reserve(len);
            for (size_t i = 0; i < len; ++i) a->elements.emplace_back(ReadPrimitive(*prim));
            return;
        }
        // len can be far beyond the input, so the reservation is capped by the bytes left. A
        // record takes at least one byte, so more room is needed just when null runs occur.
        a->elements.reserve(std::min(len, Left()));
        while (a->elements.size() < len) {
            size_t recAt = pos_;
            uint8_t rt = U8("an array element record");
            size_t index = a->elements.size();
            a->elements.emplace_back();
            Value v;
            size_t n = ReadSlot(rt, recAt, depth, a, index, v);
            // ReadSlot may have grown nothing else; the slot is still at `index`.
            a->elements[index] = std::move(v);
            if (n > 1) {
                // index is below len here, so the subtraction cannot wrap. With len 10 and index
                // 4, a run of 6 fits and a run of 7 is refused.
                if (n > len - index)
                    throw FormatError(recAt, "null run of " + std::to_string(n) +
                                                 " goes past the array's length " + std::to_string(len));
                Slots(n, recAt);
                a->elements.resize(index + n);
            }
        }
    }

    ArrayObject* ReadBinaryArray(size_t at, size_t depth) {
        int32_t id = I32("BinaryArray.ObjectId");
        size_t typeAt = pos_;
        uint8_t kind = U8("BinaryArrayTypeEnumeration");
        if (kind > 5) throw FormatError(typeAt, "invalid BinaryArrayTypeEnumeration " + std::to_string(kind));
        size_t rankAt = pos_;
        int32_t rank = Count("BinaryArray.Rank");
        if (rank < 1 || rank > 32)
            throw FormatError(rankAt, "BinaryArray rank " + std::to_string(rank) + " out of range 1..32");
        ArrayObject* a = graph_.NewArray(ArrayObject::Shape::Binary);
        a->arrayType = static_cast<BinaryArrayType>(kind);
        size_t total = 1;
        for (int32_t i = 0; i < rank; ++i) {
            int32_t l = Count("BinaryArray.Lengths");
            a->lengths.push_back(l);
            // Dividing keeps the product at or below 2^31 without overflowing: 65536 by 32768
            // passes, 65536 by 65536 is refused. A zero length skips the test, which would divide
            // by zero, and makes the total 0.
            if (l != 0 && total > (size_t{1} << 31) / static_cast<size_t>(l))
                throw FormatError(pos_ - 4, "BinaryArray element count overflows");
            total *= static_cast<size_t>(l);
        }
        // The three offset kinds come last in the enum, so one comparison selects them. Their
        // lower bounds sit between the lengths and the element type.
        if (a->arrayType >= BinaryArrayType::SingleOffset)
            for (int32_t i = 0; i < rank; ++i) a->lowerBounds.push_back(I32("BinaryArray.LowerBounds"));
        a->elementType.type = BinType("BinaryArray.TypeEnum");
        ReadMemberType(a->elementType);
        Register(id, a, at);
        // Primitive elements follow as bare values, others as records. total covers the dimensions
        // together, so a 2 by 3 array reads 6 elements.
        if (a->elementType.type == BinaryType::Primitive) {
            ReadElements(a, total, &a->elementType.primitive, depth, at);
        } else {
            ReadElements(a, total, nullptr, depth, at);
        }
        return a;
    }
};

}  // namespace

Graph Read(std::string_view bytes, const ReadLimits& limits) {
    return Reader(bytes, limits).Run();
}

}  // namespace platform::nrbf
