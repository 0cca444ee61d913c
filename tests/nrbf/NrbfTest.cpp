/*
 * Checks that .NET binary-formatted streams survive reading and writing. Fixture bytes go through
 * Read into a Graph, whose root members are compared with a JSON sidecar, and Write must turn such
 * a Graph back into the expected bytes. Graphs built by hand cover record kinds outside the
 * fixture comparisons, and patched or hand-made streams check that the reader refuses bad input
 * and reports where. The patches use fixed byte offsets into userdata-default.bin, so regenerating
 * that fixture can invalidate them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/nrbf/Nrbf.h"

namespace nrbf = platform::nrbf;

namespace {

// Binary mode keeps the bytes unchanged on platforms that translate line ends. A file that can't
// be opened records a failure but still returns an empty string, so the caller carries on and may
// fail again.
std::string Fixture(const std::string& name) {
    std::ifstream in(std::string(LONGREACH_FIXTURE_DIR) + "/nrbf/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Compares a read value with what BinaryFormatter read back (the sidecar).
void ExpectSame(const nrbf::Value& v, const nrbf::MemberInfo& type, const nlohmann::json& want,
                const std::string& where) {
    // Null is settled first because the branches below read the value's contents. The ASSERT after
    // it leaves only this call, so the caller goes on to the next member.
    if (want.is_null()) {
        EXPECT_TRUE(v.IsNull()) << where;
        return;
    }
    ASSERT_FALSE(v.IsNull()) << where;
    if (v.kind == nrbf::Value::Kind::Primitive) {
        const auto& p = v.primitive;
        switch (p.type) {
            case nrbf::PrimitiveType::Int32:
                // Comparing as 64-bit keeps a sidecar number outside the 32-bit range from
                // wrapping into a false match.
                EXPECT_EQ(p.AsInt32(), want.get<int64_t>()) << where;
                break;
            case nrbf::PrimitiveType::Boolean:
                EXPECT_EQ(p.AsBool(), want.get<bool>()) << where;
                break;
            case nrbf::PrimitiveType::Single: {
                // JSON holds doubles, so the expected number is narrowed to float before an exact
                // comparison; 0.1 as a double would not equal 0.1f. The sign bit is compared
                // separately because -0.0 == 0.0 is true.
                float w = static_cast<float>(want.get<double>());
                EXPECT_EQ(p.AsSingle(), w) << where;
                EXPECT_EQ(std::signbit(p.AsSingle()), std::signbit(w)) << where;
                break;
            }
            default:
                // Int32, Boolean and Single are the primitives handled here; a fixture with
                // another primitive type needs its own case above.
                ADD_FAILURE() << where << ": unexpected primitive type";
        }
        return;
    }
    if (const auto* s = v.object->AsString()) {
        EXPECT_EQ(s->value, want.get<std::string>()) << where;
    } else if (const auto* a = v.object->AsArray()) {
        ASSERT_TRUE(want.is_array()) << where;
        // The sizes must agree before the loop, which indexes the read elements by the sidecar's
        // count.
        ASSERT_EQ(a->elements.size(), want.size()) << where;
        nrbf::MemberInfo elem;
        for (size_t i = 0; i < want.size(); ++i)
            ExpectSame(a->elements[i], elem, want[i], where + "[" + std::to_string(i) + "]");
    } else {
        ADD_FAILURE() << where << ": nested class not expected";
    }
}

// Each name needs both a .bin and a .json file. The alt- files are missing from the next list
// because rewriting them need not give their own bytes back.
const char* kReadable[] = {"userdata-default",     "userdata-played",         "userdata-shared-strings",
                           "userdata-null-arrays", "settings-default",        "settings-custom",
                           "playerdata-only",      "userdata-edge",           "userdata-other-library",
                           "alt-deferred-strings", "alt-libid-equals-rootid", "alt-missing-members",
                           "alt-extra-member"};

// Written by BinaryFormatter itself: writing what was read must give the same bytes.
const char* kWrittenByDotNet[] = {"userdata-default",     "userdata-played",  "userdata-shared-strings",
                                  "userdata-null-arrays", "settings-default", "settings-custom",
                                  "playerdata-only",      "userdata-edge",    "userdata-other-library"};

}  // namespace

TEST(NrbfReader, ReadsEveryFixtureAsDotNetDoes) {
    for (const char* name : kReadable) {
        SCOPED_TRACE(name);
        nrbf::Graph g = nrbf::Read(Fixture(std::string(name) + ".bin"));
        auto want = nlohmann::json::parse(Fixture(std::string(name) + ".json"));
        const auto* root = g.root->AsClass();
        // This ASSERT ends the whole test, so the fixtures after a failing one are not read.
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->layout->name, want["$type"].get<std::string>());
        // The loop follows the sidecar's keys, so a member found only in the binary file goes
        // unchecked.
        for (auto it = want.begin(); it != want.end(); ++it) {
            if (it.key() == "$type") continue;
            int i = root->layout->MemberIndex(it.key());
            if (i < 0) {  // left out of the file: .NET leaves the zero value
                // Zero and false are tested separately because a JSON boolean never equals a JSON
                // number. An empty string or empty array would not pass as a zero value.
                EXPECT_TRUE(it->is_null() || *it == 0 || *it == false) << it.key();
                continue;
            }
            ExpectSame(root->values[i], root->layout->members[i], *it, it.key());
        }
    }
}

TEST(NrbfReader, KeepsSharedObjectsShared) {
    nrbf::Graph g = nrbf::Read(Fixture("userdata-shared-strings.bin"));
    const auto* root = g.root->AsClass();
    // The checks below compare object addresses, not text: two equal strings read as separate
    // objects would fail.
    const nrbf::Object* skin = root->Find("SkinInUse")->object;
    EXPECT_EQ(root->Find("_playerId")->object, skin);
    EXPECT_EQ(root->Find("UnlockSkins")->object->AsArray()->elements[0].object, skin);
    EXPECT_EQ(root->Find("LastProgressSkin")->object->AsArray()->elements[0].object, skin);

    nrbf::Graph edge = nrbf::Read(Fixture("userdata-edge.bin"));
    const auto* e = edge.root->AsClass();
    // Sharing applies to arrays too: both members must point at one array object.
    EXPECT_EQ(e->Find("UnlockSkins")->object, e->Find("LastProgressSkin")->object);
}

TEST(NrbfWriter, RewritesDotNetFilesByteForByte) {
    for (const char* name : kWrittenByDotNet) {
        SCOPED_TRACE(name);
        std::string bytes = Fixture(std::string(name) + ".bin");
        // Equal bytes demand the same object ids, record order and null runs, which comparing
        // values alone would not reveal.
        EXPECT_EQ(nrbf::Write(nrbf::Read(bytes)), bytes);
    }
}

TEST(NrbfWriter, HandBuiltLayoutsNormaliseToDotNetLayout) {
    // Same fresh record, other layouts: the writer brings them back to the reference layout.
    std::string reference = Fixture("userdata-default.bin");
    for (const char* name : {"alt-deferred-strings", "alt-libid-equals-rootid"}) {
        SCOPED_TRACE(name);
        std::string out = nrbf::Write(nrbf::Read(Fixture(std::string(name) + ".bin")));
        nrbf::Graph a = nrbf::Read(out);
        // Hand-built files share no strings, so only the class record must match.
        EXPECT_EQ(out.substr(0, 0x245), reference.substr(0, 0x245));
        // Writing the normalised output again must change nothing, so one pass through the writer
        // is enough to settle the layout.
        EXPECT_EQ(nrbf::Write(a), out);
    }
}

TEST(NrbfWriter, CoversOtherRecordKinds) {
    // Nested class objects (deferred and by value), ClassWithId, object arrays
    // with boxed primitives, a rectangular BinaryArray, a system class, decimals and chars.
    nrbf::Graph g;
    // Both Leaf objects below share this one layout pointer, which lets the second be written as a
    // reference to the first one's metadata.
    auto leaf = std::make_shared<nrbf::ClassLayout>();
    leaf->name = "Leaf";
    leaf->library = nrbf::LibraryDisplayName("Other");
    leaf->members = {{"v", nrbf::BinaryType::Primitive, nrbf::PrimitiveType::Int64, {}, {}}};
    auto sys = std::make_shared<nrbf::ClassLayout>();
    sys->name = "System.Collections.Generic.List`1[[System.Int32]]";
    sys->systemClass = true;
    // With hasTypes off, the layout says nothing about the type of _size, yet the 3 stored in it
    // must still come back as an Int32.
    sys->hasTypes = false;
    sys->members = {{"_size", {}, {}, {}, {}}};
    auto top = std::make_shared<nrbf::ClassLayout>();
    top->name = "Top";
    top->library = nrbf::LibraryDisplayName("Game");
    top->members = {{"a", nrbf::BinaryType::Class, {}, "Leaf", leaf->library},
                    {"b", nrbf::BinaryType::Class, {}, "Leaf", leaf->library},
                    {"objs", nrbf::BinaryType::ObjectArray, {}, {}, {}},
                    {"grid", nrbf::BinaryType::SystemClass, {}, "System.Int32[,]", {}},
                    {"list", nrbf::BinaryType::SystemClass, {}, sys->name, {}},
                    {"dec", nrbf::BinaryType::Primitive, nrbf::PrimitiveType::Decimal, {}, {}},
                    {"ch", nrbf::BinaryType::Primitive, nrbf::PrimitiveType::Char, {}, {}}};
    auto* a = g.NewClass(leaf);
    a->values[0] = nrbf::Primitive::Int64(-7);
    auto* b = g.NewClass(leaf);
    b->valueType = true;
    // Needs more than 32 bits: cut to its low half, 1 << 40 would read back as 0.
    b->values[0] = nrbf::Primitive::Int64(1LL << 40);
    auto* objs = g.NewArray(nrbf::ArrayObject::Shape::SingleObject);
    // Mixes a boxed double, a null, a string and a second reference to a, which is also a direct
    // member of the root. After reading, both places must hold the same object.
    objs->elements = {nrbf::Primitive::Double(0.1), nrbf::Value(), nrbf::Value(g.NewString("s")),
                      nrbf::Value(a)};
    auto* grid = g.NewArray(nrbf::ArrayObject::Shape::Binary);
    grid->arrayType = nrbf::BinaryArrayType::Rectangular;
    // Two lengths of 2 call for four elements, stored flat as 0 to 3, so elements[3] is the last
    // cell of the second row.
    grid->lengths = {2, 2};
    grid->elementType.type = nrbf::BinaryType::Primitive;
    grid->elementType.primitive = nrbf::PrimitiveType::Int32;
    for (int i = 0; i < 4; ++i) grid->elements.emplace_back(nrbf::Primitive::Int32(i));
    auto* list = g.NewClass(sys);
    list->values[0] = nrbf::Primitive::Int32(3);
    auto* root = g.NewClass(top);
    // Values match top->members by position, so a change to the order there must be repeated here.
    root->values = {nrbf::Value(a),
                    nrbf::Value(b),
                    nrbf::Value(objs),
                    nrbf::Value(grid),
                    nrbf::Value(list),
                    nrbf::Primitive::OfText(nrbf::PrimitiveType::Decimal, "-1234.5600"),
                    nrbf::Primitive::OfText(nrbf::PrimitiveType::Char, "\xE2\x82\xAC")};
    g.root = root;

    std::string bytes = nrbf::Write(g);
    nrbf::Graph back = nrbf::Read(bytes);
    EXPECT_EQ(nrbf::Write(back), bytes);
    const auto* r = back.root->AsClass();
    ASSERT_NE(r, nullptr);
    const auto* ra = r->Find("a")->object->AsClass();
    EXPECT_EQ(ra->values[0].primitive.AsInt64(), -7);
    EXPECT_EQ(r->Find("b")->object->AsClass()->layout, ra->layout);  // ClassWithId reuses the metadata
    EXPECT_TRUE(r->Find("b")->object->AsClass()->valueType);
    const auto* ro = r->Find("objs")->object->AsArray();
    EXPECT_EQ(ro->elements[0].primitive.AsDouble(), 0.1);
    EXPECT_TRUE(ro->elements[1].IsNull());
    EXPECT_EQ(ro->elements[2].object->AsString()->value, "s");
    EXPECT_EQ(ro->elements[3].object, ra);
    const auto* rg = r->Find("grid")->object->AsArray();
    EXPECT_EQ(rg->lengths, (std::vector<int32_t>{2, 2}));
    EXPECT_EQ(rg->elements[3].primitive.AsInt32(), 3);
    EXPECT_EQ(r->Find("list")->object->AsClass()->values[0].primitive.AsInt32(), 3);
    // The decimal is kept as text so that its scale survives: the trailing zeros of -1234.5600
    // would be lost in a number.
    EXPECT_EQ(r->Find("dec")->primitive.text, "-1234.5600");
    EXPECT_EQ(r->Find("ch")->primitive.text, "\xE2\x82\xAC");
}

TEST(NrbfWriter, NullRunsAndLongStrings) {
    nrbf::Graph g;
    auto l = std::make_shared<nrbf::ClassLayout>();
    l->name = "T";
    l->library = nrbf::LibraryDisplayName("Game");
    l->members = {{"s", nrbf::BinaryType::StringArray, {}, {}, {}},
                  {"t", nrbf::BinaryType::String, {}, {}, {}}};
    auto* arr = g.NewArray(nrbf::ArrayObject::Shape::SingleString);
    // runs of 1, 255, 256 and a trailing run of 2
    auto nulls = [&](int n) {
        // A default-constructed Value is null.
        for (int i = 0; i < n; ++i) arr->elements.emplace_back();
    };
    nulls(1);
    arr->elements.emplace_back(g.NewString("a"));
    nulls(255);
    arr->elements.emplace_back(g.NewString("b"));
    nulls(256);
    arr->elements.emplace_back(g.NewString("c"));
    nulls(2);
    auto* root = g.NewClass(l);
    // A length takes seven bits per byte with the high bit meaning that more follow. 127 is the
    // last to fit in one byte; 128 becomes 80 01.
    root->values = {nrbf::Value(arr), nrbf::Value(g.NewString(std::string(128, 'x')))};
    g.root = root;
    std::string bytes = nrbf::Write(g);
    // 255 is the largest count that a one-byte run can hold, so 256 must switch to the four-byte
    // form, 00 01 00 00 in little-endian order. The explicit string lengths keep the zero bytes
    // from ending the pattern early.
    EXPECT_NE(bytes.find(std::string("\x0D\xFF", 2)), std::string::npos);  // 255 as ObjectNullMultiple256
    EXPECT_NE(bytes.find(std::string("\x0E\x00\x01\x00\x00", 5)),
              std::string::npos);  // 256 as ObjectNullMultiple
    EXPECT_NE(bytes.find(std::string("\x80\x01", 2) + "xxx"), std::string::npos);  // 2-byte length prefix
    nrbf::Graph back = nrbf::Read(bytes);
    const auto* ba = back.root->AsClass()->values[0].object->AsArray();
    // 1 + 255 + 256 + 2 nulls and three strings make 517 elements, with the strings at 1, 257 and
    // 514. A run that is off by one would shift them.
    ASSERT_EQ(ba->elements.size(), arr->elements.size());
    for (size_t i = 0; i < ba->elements.size(); ++i)
        EXPECT_EQ(ba->elements[i].IsNull(), arr->elements[i].IsNull()) << i;
}

TEST(NrbfReader, RejectsMalformedInputWithOffset) {
    std::string good = Fixture("userdata-default.bin");
    // Overwrites as many bytes as it is given and inserts none, so the later offsets stay valid
    // and the damage is confined to one spot.
    auto with = [&](size_t at, std::string bytes) {
        std::string s = good;
        s.replace(at, bytes.size(), bytes);
        return s;
    };
    // The offset is where the reader reports the error, which may differ from where the patch was
    // made. The dangling reference is patched at 0x24A but reported at 0x249, where its record
    // starts, and the duplicate id written at 0x254 is noticed at 0x2BA.
    struct Case {
        const char* what;
        std::string input;
        size_t offset;
        const char* message;
    } cases[] = {
        {"truncated fixture", Fixture("userdata-truncated.bin"), 100, "end of stream"},
        {"empty", "", 0, "end of stream"},
        {"not a header", "\x05", 0, "SerializedStreamHeader"},
        {"no MessageEnd", good.substr(0, good.size() - 1), good.size() - 1, "end of stream"},
        {"version 2", with(9, std::string("\x02", 1)), 9, "version"},
        {"unknown library", with(0x241, std::string("\x07\x00\x00\x00", 4)), 0x241, "library id 7"},
        {"dangling reference", with(0x24A, std::string("\x63\x00\x00\x00", 4)), 0x249, "object id 99"},
        {"huge member count", with(0x64, std::string("\xFF\xFF\xFF\x7F", 4)), 0x64, "MemberCount"},
        {"negative array length", with(0x2BF, std::string("\xFF\xFF\xFF\xFF", 4)), 0x2BF, "negative"},
        {"huge primitive array", with(0x2E9, std::string("\xFF\xFF\xFF\x7F", 4)), 0x2EE, "bytes left"},
        {"bad type enum", with(0x211, std::string("\x09", 1)), 0x211, "BinaryTypeEnumeration"},
        {"bad primitive enum", with(0x22C, std::string("\x04", 1)), 0x22C, "PrimitiveTypeEnumeration"},
        {"length prefix past end", with(0x16, std::string("\xFF\xFF\xFF\xFF\x07", 5)), 0x1B, "end of stream"},
        {"duplicate id", with(0x254, std::string("\x03\x00\x00\x00", 4)), 0x2BA, "defined twice"},
        {"null run past length", with(0x2C3, std::string("\x0D\x02\x00\x00\x00", 5)), 0x2C3,
         "past the array"},
        {"null run as member", with(0x249, std::string("\x0D\x02\x00\x00\x00", 5)), 0x249, "null run"},
        {"remoting record", with(0x2BA, std::string("\x15", 1)), 0x2BA, "MethodCall"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Only FormatError counts as a proper refusal; another exception type leaves the loop and
        // fails the test.
        try {
            nrbf::Read(c.input);
            ADD_FAILURE() << "accepted";
        } catch (const nrbf::FormatError& e) {
            EXPECT_EQ(e.Offset(), c.offset) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            // The message gives the offset in decimal, so 0x241 must appear as "at byte 577".
            EXPECT_NE(std::string(e.what()).find("at byte " + std::to_string(c.offset)), std::string::npos);
        }
    }
}

TEST(NrbfReader, BoundsNestingAndNullRunSlots) {
    // Object arrays nested in each other, each the only element of the one before.
    std::string s("\x00\x01\x00\x00\x00\xFF\xFF\xFF\xFF\x01\x00\x00\x00\x00\x00\x00\x00", 17);
    // Each pass adds nine bytes: the ArraySingleObject marker, the id and a length of 1. The next
    // record then becomes that array's element, and the null after the loop fills the innermost
    // one.
    for (int i = 1; i <= 200; ++i) {
        s += '\x10';
        int32_t id = i;
        s.append(reinterpret_cast<const char*>(&id), 4);
        s.append("\x01\x00\x00\x00", 4);
    }
    s += '\x0A';
    s += '\x0B';
    EXPECT_THROW(nrbf::Read(s), nrbf::FormatError);
    nrbf::ReadLimits deep;
    deep.maxDepth = 500;
    // The same bytes pass under a higher limit, which shows that the refusal above came from the
    // depth and not from a malformed stream.
    EXPECT_NO_THROW(nrbf::Read(s, deep));

    // A 5-byte null run may stand for a billion slots; the reader refuses to materialise them.
    std::string runs("\x00\x01\x00\x00\x00\xFF\xFF\xFF\xFF\x01\x00\x00\x00\x00\x00\x00\x00", 17);
    runs += std::string("\x10\x01\x00\x00\x00\x00\xCA\x9A\x3B", 9);  // ArraySingleObject, length 1e9
    // The run is exactly as long as the array, so the check for running past its end does not
    // apply and the slot limit has to stop it. The whole stream is just 32 bytes.
    runs += std::string("\x0E\x00\xCA\x9A\x3B", 5);
    runs += '\x0B';
    try {
        nrbf::Read(runs);
        ADD_FAILURE() << "accepted";
    } catch (const nrbf::FormatError& e) {
        EXPECT_NE(std::string(e.what()).find("slots"), std::string::npos) << e.what();
    }
}
