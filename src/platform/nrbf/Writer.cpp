// Writer of MS-NRBF streams, laid out as the .NET BinaryFormatter lays them:
// header, each library just before the first class record that needs it,
// the root class record with its member values, strings inline where first
// met, arrays and referenced class objects deferred behind MemberReferences
// and written after, first in first out, then MessageEnd. Ids come from one
// counter shared by objects and libraries; a lookup of an object already seen
// uses up a number unless it is the object of the previous lookup.
#include <deque>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

#include "platform/nrbf/Nrbf.h"

namespace platform::nrbf {
namespace {

// Serialises a graph in one pass over a growing string. Run numbers the root, writes the header
// and the root, then drains queue_ until no deferred object is left. WriteClass and WriteArray
// emit a record head and pass values that need a record to WriteSlot, which picks a null, a tagged
// primitive, an inline record or a reference that may queue its target. Numbering depends on the
// order of Lookup and LibraryId calls, so moving such a call changes the bytes written. The maps
// and counters belong to one stream, hence one Writer per call.
class Writer {
  public:
    std::string Run(const Graph& g) {
        if (!g.root) throw std::invalid_argument("NRBF writer: the graph has no root");
        bool isNew = false;
        // The root is looked up before anything else, so it gets id 1 and the header can name it
        // ahead of its record. The values after it are HeaderId -1 and the version pair 1 and 0,
        // which the reader insists on.
        int32_t rootId = Lookup(g.root, isNew);
        U8(0);
        I32(rootId);
        I32(-1);
        I32(1);
        I32(0);
        WriteObject(g.root, rootId);
        // WriteObject can queue further objects, so the queue is tested anew each round. The id is
        // taken from ids_ directly, because Lookup would use up a number and change prev_.
        while (!queue_.empty()) {
            const Object* o = queue_.front();
            queue_.pop_front();
            WriteObject(o, ids_.at(o));
        }
        U8(static_cast<uint8_t>(RecordType::MessageEnd));
        return std::move(out_);
    }

  private:
    std::string out_;
    int32_t counter_ = 0;
    // Counts down, so value types get -1, -2 and so on; the reader takes a negative id as the mark
    // of a value type.
    int32_t valueTypeCounter_ = 0;
    const Object* prev_ = nullptr;
    int32_t prevId_ = 0;
    std::unordered_map<const Object*, int32_t> ids_;
    std::unordered_map<std::string, int32_t> libraries_;
    // Keyed by address: two equal layouts held in different ClassLayout objects are both written
    // in full. The id is that of the first instance written.
    std::unordered_map<const ClassLayout*, int32_t> layouts_;
    std::deque<const Object*> queue_;
    std::unordered_set<const Object*> inlined_;
    size_t inlineDepth_ = 0;

    void U8(uint8_t v) { out_.push_back(static_cast<char>(v)); }
    void Le(uint64_t v, size_t n) {
        for (size_t i = 0; i < n; ++i) out_.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
    void I32(int32_t v) { Le(static_cast<uint32_t>(v), 4); }
    void Lps(std::string_view s) {
        if (s.size() > 0x7FFFFFFF)
            throw std::invalid_argument("NRBF writer: string longer than 2^31-1 bytes");
        auto n = static_cast<uint32_t>(s.size());
        // The body runs at least once, so an empty string still gets its length byte, 0. For 300
        // the first byte is 0x2C with the top bit set, AC, and the second is 02.
        do {
            uint8_t b = n & 0x7F;
            n >>= 7;
            U8(n ? (b | 0x80) : b);
        } while (n);
        out_.append(s);
    }
    void Record(RecordType r) { U8(static_cast<uint8_t>(r)); }

    // With lookups A, B, A, A, C on a fresh Writer the ids are 1, 2, 1, 1 and 4: the third call
    // uses up 3, while the fourth matches prev_ and uses none. isNew is true on an object's first
    // lookup and tells WriteSlot to write or queue it.
    int32_t Lookup(const Object* o, bool& isNew) {
        isNew = false;
        if (o == prev_) return prevId_;
        auto it = ids_.find(o);
        int32_t id;
        if (it != ids_.end()) {
            ++counter_;
            id = it->second;
        } else {
            id = ++counter_;
            ids_.emplace(o, id);
            isNew = true;
        }
        prev_ = o;
        prevId_ = id;
        return id;
    }

    void WritePrimitive(const Primitive& p) {
        switch (p.type) {
            case PrimitiveType::Char:
                out_.append(p.text);
                break;
            case PrimitiveType::Decimal:
                Lps(p.text);
                break;
            default:
                if (!IsValidPrimitive(p.type))
                    throw std::invalid_argument("NRBF writer: primitive of invalid type " +
                                                std::to_string(static_cast<int>(p.type)));
                Le(p.bits, PrimitiveSize(p.type));
        }
    }

    void WriteMemberTypeInfo(const MemberInfo& m) {
        switch (m.type) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray:
                U8(static_cast<uint8_t>(m.primitive));
                break;
            case BinaryType::SystemClass:
                Lps(m.className);
                break;
            case BinaryType::Class:
                Lps(m.className);
                // EnsureLibraries or WriteArray has already written this library, so the call just
                // yields its id. Without that, a BinaryLibrary record would land in the middle of
                // the current record.
                I32(LibraryId(m.classLibrary));
                break;
            default:
                break;
        }
    }

    // A first use writes the BinaryLibrary record at once, so that call must fall between records.
    // With the root at id 1, the library of its class gets 2.
    int32_t LibraryId(const std::string& name) {
        auto it = libraries_.find(name);
        if (it != libraries_.end()) return it->second;
        int32_t id = ++counter_;
        libraries_.emplace(name, id);
        Record(RecordType::BinaryLibrary);
        I32(id);
        Lps(name);
        return id;
    }

    // Libraries a class record needs must precede it.
    void EnsureLibraries(const ClassLayout& l) {
        if (!l.systemClass) LibraryId(l.library);
        if (l.hasTypes)
            for (const auto& m : l.members)
                if (m.type == BinaryType::Class) LibraryId(m.classLibrary);
    }

    void WriteObject(const Object* o, int32_t id) {
        if (const auto* s = o->AsString()) {
            Record(RecordType::BinaryObjectString);
            I32(id);
            Lps(s->value);
        } else if (const auto* c = o->AsClass()) {
            WriteClass(*c, id);
        } else {
            WriteArray(*o->AsArray(), id);
        }
    }

    void WriteClass(const ClassObject& c, int32_t id) {
        const ClassLayout& l = *c.layout;
        if (c.values.size() != l.members.size())
            throw std::invalid_argument("NRBF writer: class " + l.name + " has " +
                                        std::to_string(c.values.size()) + " values for " +
                                        std::to_string(l.members.size()) + " members");
        auto seen = layouts_.find(&l);
        if (seen != layouts_.end()) {
            Record(RecordType::ClassWithId);
            I32(id);
            I32(seen->second);
        } else {
            EnsureLibraries(l);
            // Entered before the member values are written, so that an inline instance with the
            // same layout among them can use the short ClassWithId form.
            layouts_.emplace(&l, id);
            Record(l.systemClass
                       ? (l.hasTypes ? RecordType::SystemClassWithMembersAndTypes
                                     : RecordType::SystemClassWithMembers)
                       : (l.hasTypes ? RecordType::ClassWithMembersAndTypes : RecordType::ClassWithMembers));
            I32(id);
            Lps(l.name);
            I32(static_cast<int32_t>(l.members.size()));
            for (const auto& m : l.members) Lps(m.name);
            if (l.hasTypes) {
                for (const auto& m : l.members) U8(static_cast<uint8_t>(m.type));
                for (const auto& m : l.members) WriteMemberTypeInfo(m);
            }
            if (!l.systemClass) I32(libraries_.at(l.library));
        }
        for (size_t i = 0; i < l.members.size(); ++i) {
            const MemberInfo& m = l.members[i];
            const Value& v = c.values[i];
            if (l.hasTypes && m.type == BinaryType::Primitive) {
                // No type tag goes with such a value, so a wrong type could have another size and
                // shift everything read after it.
                if (v.kind != Value::Kind::Primitive || v.primitive.type != m.primitive)
                    throw std::invalid_argument("NRBF writer: member " + l.name + "." + m.name +
                                                " needs a primitive of its declared type");
                WritePrimitive(v.primitive);
            } else {
                WriteSlot(v);
            }
        }
    }

    // A value in a member or element slot that is written as a record.
    void WriteSlot(const Value& v) {
        if (v.kind == Value::Kind::Null) {
            Record(RecordType::ObjectNull);
            return;
        }
        if (v.kind == Value::Kind::Primitive) {
            Record(RecordType::MemberPrimitiveTyped);
            U8(static_cast<uint8_t>(v.primitive.type));
            WritePrimitive(v.primitive);
            return;
        }
        const Object* o = v.object;
        const ClassObject* c = o->AsClass();
        // A value type is written inline, once and not too deep; a cycle or
        // a long chain of them (only a crafted input makes one) goes by reference.
        if (c && c->valueType && inlineDepth_ < 64 && inlined_.insert(c).second) {
            ++inlineDepth_;
            WriteClass(*c, --valueTypeCounter_);
            --inlineDepth_;
            return;
        }
        bool isNew = false;
        // Value types that were not inlined above also come here. One already inlined gets a
        // positive id on its first lookup and is written a second time from the queue.
        int32_t id = Lookup(o, isNew);
        if (isNew && o->AsString()) {
            WriteObject(o, id);
            return;
        }
        // isNew holds once per object, so nothing is queued twice and a cycle ends in a reference.
        if (isNew) queue_.push_back(o);
        Record(RecordType::MemberReference);
        I32(id);
    }

    // n must be at least 1, as the reader refuses a run of 0. The shortest form is chosen: 1 takes
    // one byte, 2 to 255 take two, and longer runs take five.
    void WriteNullRun(size_t n) {
        if (n == 1) {
            Record(RecordType::ObjectNull);
        } else if (n < 256) {
            Record(RecordType::ObjectNullMultiple256);
            U8(static_cast<uint8_t>(n));
        } else {
            Record(RecordType::ObjectNullMultiple);
            I32(static_cast<int32_t>(n));
        }
    }

    void WriteElements(const ArrayObject& a, bool bare, PrimitiveType prim) {
        if (bare) {
            for (const auto& e : a.elements) {
                if (e.kind != Value::Kind::Primitive || e.primitive.type != prim)
                    throw std::invalid_argument("NRBF writer: primitive array element of the wrong type");
                WritePrimitive(e.primitive);
            }
            return;
        }
        size_t nulls = 0;
        for (const auto& e : a.elements) {
            if (e.IsNull()) {
                // Nulls are held back and written as one run before the next value or after the
                // loop: null, null, x, null gives a run of 2, then x, then a single ObjectNull.
                ++nulls;
                continue;
            }
            if (nulls) WriteNullRun(nulls);
            nulls = 0;
            WriteSlot(e);
        }
        if (nulls) WriteNullRun(nulls);
    }

    void WriteArray(const ArrayObject& a, int32_t id) {
        auto length = static_cast<int32_t>(a.elements.size());
        switch (a.shape) {
            case ArrayObject::Shape::SinglePrimitive:
                Record(RecordType::ArraySinglePrimitive);
                I32(id);
                I32(length);
                U8(static_cast<uint8_t>(a.primitive));
                WriteElements(a, true, a.primitive);
                return;
            case ArrayObject::Shape::SingleString:
            case ArrayObject::Shape::SingleObject:
                Record(a.shape == ArrayObject::Shape::SingleString ? RecordType::ArraySingleString
                                                                   : RecordType::ArraySingleObject);
                I32(id);
                I32(length);
                WriteElements(a, false, PrimitiveType::None);
                return;
            case ArrayObject::Shape::Binary: {
                size_t total = 1;
                for (int32_t l : a.lengths) total *= static_cast<size_t>(l);
                // Lengths 2 and 3 need 6 elements. Empty lengths are tested apart because their
                // product would stay 1 and match a one-element array.
                if (a.lengths.empty() || total != a.elements.size())
                    throw std::invalid_argument("NRBF writer: BinaryArray lengths do not match its elements");
                // The library has to be written before the BinaryArray record starts, since
                // WriteMemberTypeInfo below names it by id from inside that record.
                if (a.elementType.type == BinaryType::Class) LibraryId(a.elementType.classLibrary);
                Record(RecordType::BinaryArray);
                I32(id);
                U8(static_cast<uint8_t>(a.arrayType));
                I32(static_cast<int32_t>(a.lengths.size()));
                for (int32_t l : a.lengths) I32(l);
                if (a.arrayType >= BinaryArrayType::SingleOffset)
                    for (size_t i = 0; i < a.lengths.size(); ++i)
                        I32(i < a.lowerBounds.size() ? a.lowerBounds[i] : 0);
                U8(static_cast<uint8_t>(a.elementType.type));
                WriteMemberTypeInfo(a.elementType);
                bool bare = a.elementType.type == BinaryType::Primitive;
                WriteElements(a, bare, a.elementType.primitive);
                return;
            }
        }
    }
};

}  // namespace

std::string Write(const Graph& graph) {
    return Writer().Run(graph);
}

}  // namespace platform::nrbf
