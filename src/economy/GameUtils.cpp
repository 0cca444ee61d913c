/*
 * Turns player records and SDK settings into .NET binary-format bytes and back, and keeps them in
 * two files in the data folder. A save builds an object graph from a list of member descriptions
 * and a list of values that must agree position by position, then gives the bytes of a player
 * record to the SaveWriter for that path. A load parses the bytes and picks members by name, so
 * their order in the file does not matter. Two process-wide tables tie saving and loading
 * together: the writers by path, and the paths where saving is refused. Both player loaders flush
 * the path's writer before they read.
 */
#include "economy/GameUtils.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <unordered_map>

#include "economy/SaveWriter.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/ProgressNotice.h"
#include "platform/nrbf/Nrbf.h"

namespace nrbf = platform::nrbf;
using platform::Log;

namespace Quorlan {
namespace {

using nrbf::BinaryType;
using nrbf::MemberInfo;
using nrbf::PrimitiveType;

MemberInfo Prim(const char* name, PrimitiveType t) {
    return {name, BinaryType::Primitive, t, {}, {}};
}
MemberInfo Str(const char* name) {
    return {name, BinaryType::String, PrimitiveType::None, {}, {}};
}
MemberInfo StrArr(const char* name) {
    return {name, BinaryType::StringArray, PrimitiveType::None, {}, {}};
}
MemberInfo IntArr(const char* name) {
    return {name, BinaryType::PrimitiveArray, PrimitiveType::Int32, {}, {}};
}

// The 21 members of the base record, in the order PutPlayerData pushes their values. Names and
// values are paired only by position, so adding, removing or moving an entry here needs the same
// change there, and a matching read in GetPlayerData. The names are the keys found in existing
// files, so even an odd spelling such as _hightCoinEarned has to stay.
std::vector<MemberInfo> PlayerDataMembers() {
    return {Str("_playerId"),
            Prim("_currentSkinId", PrimitiveType::Int32),
            Prim("_currentWalkingId", PrimitiveType::Int32),
            Prim("_currentRunningId", PrimitiveType::Int32),
            Prim("_currentCoin", PrimitiveType::Int32),
            Prim("_currentDiamond", PrimitiveType::Int32),
            Str("userName"),
            Prim("isGuest", PrimitiveType::Boolean),
            Prim("_musicVolumeSettings", PrimitiveType::Single),
            Prim("_soundFXVolumeSettings", PrimitiveType::Single),
            Prim("_qualitySettingsIndex", PrimitiveType::Int32),
            Prim("_joystickSettings", PrimitiveType::Int32),
            Prim("_isNotificationOn", PrimitiveType::Boolean),
            Prim("_isLiked", PrimitiveType::Boolean),
            Prim("_isRated", PrimitiveType::Boolean),
            Prim("_highTravel", PrimitiveType::Int32),
            Prim("_hightCoinEarned", PrimitiveType::Int32),
            Prim("_highDiamondEarned", PrimitiveType::Int32),
            IntArr("_purchasedWalkingAnims"),
            IntArr("_purchasedRunningAnims"),
            IntArr("_purchasedCharacterSkin")};
}

std::shared_ptr<nrbf::ClassLayout> Layout(const char* name, std::string_view library,
                                          std::vector<MemberInfo> m) {
    auto l = std::make_shared<nrbf::ClassLayout>();
    l->name = name;
    // Copied into an owned string, so the layout does not depend on the caller's view staying
    // alive.
    l->library = std::string(library);
    l->members = std::move(m);
    return l;
}

// Builds the graph of one record. Equal strings become one string object, as
// C# interning makes the literals of a fresh record one object each.
class GraphBuilder {
  public:
    nrbf::Graph graph;

    nrbf::Value String(const std::string& s) {
        // Looks the text up first, so a skin id that occurs in both UnlockSkins and SkinInUse
        // becomes one object with two references to it.
        auto it = strings_.find(s);
        if (it != strings_.end()) return nrbf::Value(it->second);
        auto* o = graph.NewString(s);
        strings_.emplace(s, o);
        return nrbf::Value(o);
    }
    // A string field marked null (and still empty) is written as null.
    nrbf::Value String(const std::string& s, bool isNull) { return isNull ? nrbf::Value() : String(s); }
    nrbf::Value Strings(const NullableStringArray& a) {
        // A null array is written as null and an empty one as an array of length 0, so the
        // difference survives a round trip.
        if (!a) return {};
        auto* arr = graph.NewArray(nrbf::ArrayObject::Shape::SingleString);
        arr->elements.reserve(a->size());
        // Elements go through String too, so they share objects with equal string fields. A null
        // element stays null and does not turn into an empty string.
        for (const auto& e : *a) arr->elements.push_back(e ? String(*e) : nrbf::Value());
        return nrbf::Value(arr);
    }
    nrbf::Value Ints(const NullableIntArray& a) {
        if (!a) return {};
        auto* arr = graph.NewArray(nrbf::ArrayObject::Shape::SinglePrimitive);
        // IntArr in MemberReader checks this element type on load and rejects an array that
        // carries another one.
        arr->primitive = PrimitiveType::Int32;
        arr->elements.reserve(a->size());
        for (int32_t v : *a) arr->elements.emplace_back(nrbf::Primitive::Int32(v));
        return nrbf::Value(arr);
    }

  private:
    // Points to objects made by this builder's graph, so an entry is of use only together with
    // that graph.
    std::unordered_map<std::string, nrbf::Object*> strings_;
};

// Appends the 21 base values to whatever `v` already holds, in the order of PlayerDataMembers. For
// a UserData the six values of its own are there first, so _playerId lands at index 6; for a plain
// record it lands at index 0.
void PutPlayerData(GraphBuilder& b, const PlayerData& d, std::vector<nrbf::Value>& v) {
    using P = nrbf::Primitive;
    v.push_back(b.String(d._playerId, d.IsNullString(PlayerData::kNullPlayerId, d._playerId)));
    v.emplace_back(P::Int32(d._currentSkinId));
    v.emplace_back(P::Int32(d._currentWalkingId));
    v.emplace_back(P::Int32(d._currentRunningId));
    v.emplace_back(P::Int32(d._currentCoin));
    v.emplace_back(P::Int32(d._currentDiamond));
    v.push_back(b.String(d.userName, d.IsNullString(PlayerData::kNullUserName, d.userName)));
    v.emplace_back(P::Bool(d.isGuest));
    v.emplace_back(P::Single(d._musicVolumeSettings));
    v.emplace_back(P::Single(d._soundFXVolumeSettings));
    v.emplace_back(P::Int32(d._qualitySettingsIndex));
    v.emplace_back(P::Int32(d._joystickSettings));
    v.emplace_back(P::Bool(d._isNotificationOn));
    v.emplace_back(P::Bool(d._isLiked));
    v.emplace_back(P::Bool(d._isRated));
    v.emplace_back(P::Int32(d._highTravel));
    v.emplace_back(P::Int32(d._hightCoinEarned));
    v.emplace_back(P::Int32(d._highDiamondEarned));
    v.push_back(b.Ints(d._purchasedWalkingAnims));
    v.push_back(b.Ints(d._purchasedRunningAnims));
    v.push_back(b.Ints(d._purchasedCharacterSkin));
}

// Reading members by name: a member the file lacks leaves the field as it
// is (zeroed); one of the wrong kind fails the load, as it would in .NET.
class MemberReader {
  public:
    explicit MemberReader(const nrbf::ClassObject& c) : c_(c) {}

    const nrbf::Value* Get(const char* name) const {
        // Noted before the lookup, so a name the record lacks is remembered as well; Unmatched
        // needs both kinds.
        asked_.push_back(name);
        return c_.Find(name);
    }
    // The members the record has and the reader did not ask for, and those
    // it asked for and the record lacks ("" when every member matched).
    std::string Unmatched() const {
        // Compares the two name lists in both directions. A record with an extra member A and
        // without Money gives "unknown member A; missing member Money". Call it only after the
        // last read, since a member not yet asked for counts as unknown.
        std::string out;
        auto add = [&out](const std::string& what) { out += (out.empty() ? "" : "; ") + what; };
        for (const auto& m : c_.layout->members)
            if (std::find(asked_.begin(), asked_.end(), m.name) == asked_.end())
                add("unknown member " + m.name);
        for (const auto& name : asked_)
            if (!c_.Find(name)) add("missing member " + name);
        return out;
    }

    // The stored type has to equal `t` exactly; nothing is converted, so an Int32 where a Single
    // is expected fails the load.
    void Prim(const char* name, PrimitiveType t, auto& field) const {
        const nrbf::Value* v = Get(name);
        if (!v) return;
        if (v->kind != nrbf::Value::Kind::Primitive || v->primitive.type != t)
            Fail(name, "a primitive of its type");
        using F = std::remove_reference_t<decltype(field)>;
        // The accessor is chosen by the C++ type of the field, not by `t`, so the caller must pass
        // a pair that fits: Boolean with bool, Single with float, Int32 with an integer field.
        if constexpr (std::is_same_v<F, bool>)
            field = v->primitive.AsBool();
        else if constexpr (std::is_same_v<F, float>)
            field = v->primitive.AsSingle();
        else
            field = v->primitive.AsInt32();
    }
    // Leaves the field alone when the member is missing or null. It therefore reads as empty only
    // if the field was empty before the call, which is why DeserializeSDKSettings clears its
    // strings first.
    void Str(const char* name, std::string& field) const {
        const nrbf::Value* v = Get(name);
        if (!v || v->IsNull()) return;  // a null string reads as empty
        const auto* s = v->kind == nrbf::Value::Kind::Object ? v->object->AsString() : nullptr;
        if (!s) Fail(name, "a string");
        field = s->value;
    }
    // The same, remembering in `nulls` whether the field is null (or missing).
    void Str(const char* name, std::string& field, PlayerData::NullString bit, uint8_t& nulls) const {
        const nrbf::Value* v = Get(name);
        if (!v || v->IsNull()) {
            field.clear();
            nulls |= bit;
            return;
        }
        // Looks the member up a second time, which puts its name in asked_ twice. That does not
        // show in Unmatched, because this point is reached only for a member that exists, and the
        // repeated names matter only for missing ones.
        Str(name, field);
        // Clears this field's bit and keeps the others: with nulls at 0b111 and a bit of 0b010 the
        // result is 0b101. The cast is there because ~ works on a wider integer than uint8_t.
        nulls &= static_cast<uint8_t>(~bit);
    }
    // A missing or null array leaves the field as it was. The elements are collected in a local
    // vector first, so a bad element throws before the field has changed.
    void StrArr(const char* name, NullableStringArray& field) const {
        const nrbf::Value* v = Get(name);
        if (!v || v->IsNull()) return;
        const auto* a = v->kind == nrbf::Value::Kind::Object ? v->object->AsArray() : nullptr;
        if (!a || a->shape != nrbf::ArrayObject::Shape::SingleString) Fail(name, "a string array");
        std::vector<std::optional<std::string>> out;
        out.reserve(a->elements.size());
        for (const auto& e : a->elements) {
            if (e.IsNull()) {
                // Keeps a null element as an empty optional, the counterpart of what
                // GraphBuilder::Strings writes.
                out.emplace_back();
                continue;
            }
            const auto* s = e.kind == nrbf::Value::Kind::Object ? e.object->AsString() : nullptr;
            if (!s) Fail(name, "string elements");
            out.emplace_back(s->value);
        }
        field = std::move(out);
    }
    void IntArr(const char* name, NullableIntArray& field) const {
        const nrbf::Value* v = Get(name);
        if (!v || v->IsNull()) return;
        const auto* a = v->kind == nrbf::Value::Kind::Object ? v->object->AsArray() : nullptr;
        if (!a || a->shape != nrbf::ArrayObject::Shape::SinglePrimitive ||
            a->primitive != PrimitiveType::Int32)
            Fail(name, "an Int32 array");
        std::vector<int32_t> out;
        out.reserve(a->elements.size());
        // The elements need no type check of their own, as the array's element type was checked
        // above.
        for (const auto& e : a->elements) out.push_back(e.primitive.AsInt32());
        field = std::move(out);
    }

  private:
    // Never returns, so the readers above can use the checked pointer right after a call to it. A
    // wrong kind for Money in a UserData gives "member Money of UserData is not a primitive of its
    // type".
    [[noreturn]] void Fail(const char* name, const char* expected) const {
        throw nrbf::FormatError("member " + std::string(name) + " of " + c_.layout->name + " is not " +
                                expected);
    }
    // Only a reference: the graph that holds the record must outlive the reader.
    const nrbf::ClassObject& c_;
    // Mutable because the read methods are const but still have to note each name they look up.
    mutable std::vector<std::string> asked_;
};

// Fills the base part of either record class. Reads go by name, so their order is free, but each
// member written by PutPlayerData needs a line here, or Unmatched would report it as unknown on
// every load.
void GetPlayerData(const MemberReader& r, PlayerData& d) {
    r.Str("_playerId", d._playerId, PlayerData::kNullPlayerId, d.nullStrings);
    r.Prim("_currentSkinId", PrimitiveType::Int32, d._currentSkinId);
    r.Prim("_currentWalkingId", PrimitiveType::Int32, d._currentWalkingId);
    r.Prim("_currentRunningId", PrimitiveType::Int32, d._currentRunningId);
    r.Prim("_currentCoin", PrimitiveType::Int32, d._currentCoin);
    r.Prim("_currentDiamond", PrimitiveType::Int32, d._currentDiamond);
    r.Str("userName", d.userName, PlayerData::kNullUserName, d.nullStrings);
    r.Prim("isGuest", PrimitiveType::Boolean, d.isGuest);
    r.Prim("_musicVolumeSettings", PrimitiveType::Single, d._musicVolumeSettings);
    r.Prim("_soundFXVolumeSettings", PrimitiveType::Single, d._soundFXVolumeSettings);
    r.Prim("_qualitySettingsIndex", PrimitiveType::Int32, d._qualitySettingsIndex);
    r.Prim("_joystickSettings", PrimitiveType::Int32, d._joystickSettings);
    r.Prim("_isNotificationOn", PrimitiveType::Boolean, d._isNotificationOn);
    r.Prim("_isLiked", PrimitiveType::Boolean, d._isLiked);
    r.Prim("_isRated", PrimitiveType::Boolean, d._isRated);
    r.Prim("_highTravel", PrimitiveType::Int32, d._highTravel);
    r.Prim("_hightCoinEarned", PrimitiveType::Int32, d._hightCoinEarned);
    r.Prim("_highDiamondEarned", PrimitiveType::Int32, d._highDiamondEarned);
    r.IntArr("_purchasedWalkingAnims", d._purchasedWalkingAnims);
    r.IntArr("_purchasedRunningAnims", d._purchasedRunningAnims);
    r.IntArr("_purchasedCharacterSkin", d._purchasedCharacterSkin);
}

// The result points into `g`, so the graph has to stay alive while the record is being read.
const nrbf::ClassObject& RootClass(const nrbf::Graph& g) {
    const auto* c = g.root->AsClass();
    if (!c) throw nrbf::FormatError("the root object is not a class record");
    return *c;
}

// One background writer per save file; replaced when the data folder changes.
struct Writers {
    // Guards the map only, not the use of a writer after For or Find has returned it.
    std::mutex mutex;
    std::unordered_map<std::string, std::unique_ptr<SaveWriter>> byPath;

    // Creates the writer on the first save to a path. The reference stays good after the lock is
    // released: entries are not erased, and the map holds pointers, so a rehash does not move the
    // writer itself.
    SaveWriter& For(const std::string& path) {
        std::lock_guard lock(mutex);
        auto& w = byPath[path];
        if (!w) w = std::make_unique<SaveWriter>(path);
        return *w;
    }
    // Unlike For, this creates nothing. A null result means that no save was submitted for the
    // path in this run.
    SaveWriter* Find(const std::string& path) {
        std::lock_guard lock(mutex);
        auto it = byPath.find(path);
        return it == byPath.end() ? nullptr : it->second.get();
    }
};

Writers& SaveWriters() {
    static Writers writers;  // destroyed at exit: pending saves are written first
    return writers;
}

void ReportWriteError(SaveWriter& w) {
    if (auto e = w.TakeError()) Log::Error("Saving failed: " + *e);
}

// Save files whose writing is refused because the file there could not be
// read: overwriting it could destroy the only copy of the player's progress.
struct Blocked {
    // Guards both maps, which are keyed by save path and are read and changed together.
    std::mutex mutex;
    std::unordered_map<std::string, std::string> reasons;
    std::unordered_map<std::string, bool> reported;
};

Blocked& BlockedSaves() {
    static Blocked blocked;
    return blocked;
}

// Returns a copy of the reason, so the caller can use it after the lock is gone. With `report`
// set, the first refused save after a Block logs the reason and later ones stay quiet; otherwise
// each save in a blocked session would add the same error line.
std::optional<std::string> BlockedReason(const std::string& path, bool report) {
    Blocked& b = BlockedSaves();
    std::lock_guard lock(b.mutex);
    auto it = b.reasons.find(path);
    if (it == b.reasons.end()) return std::nullopt;
    if (report && !b.reported[path]) {
        b.reported[path] = true;
        Log::Error("Saving failed: " + it->second);
    }
    return it->second;
}

void Block(const std::string& path, std::string reason) {
    Blocked& b = BlockedSaves();
    std::lock_guard lock(b.mutex);
    b.reasons[path] = std::move(reason);
    // Starts the reporting afresh, so a path blocked a second time is logged again.
    b.reported[path] = false;
}

}  // namespace

const std::string& GameUtils::DefaultLibrary() {
    // Built once, on first use, and kept until exit, so the string_view default arguments made
    // from it do not dangle.
    static const std::string name = nrbf::LibraryDisplayName(LONGREACH_LIBRARY_NAME);
    return name;
}

std::string GameUtils::PlayerDataPath() {
    // The constant brings its own leading slash: a data folder "/data" gives
    // "/data/player.quorlan". The path is worked out at each call, so the tables keyed by it
    // follow a change of folder.
    return platform::Files::DataDir() + PLAYER_DATA;
}
std::string GameUtils::SettingsPath() {
    return platform::Files::DataDir() + QUOR_SETTINGS;
}

std::string GameUtils::SerializePlayerData(const PlayerData& data, std::string_view library) {
    GraphBuilder b;
    std::vector<nrbf::Value> values;
    std::shared_ptr<nrbf::ClassLayout> layout;
    // The object's real type decides, not the parameter type: a UserData passed as PlayerData is
    // still written with its own members and under its own class name.
    if (const auto* u = dynamic_cast<const UserData*>(&data)) {
        std::vector<MemberInfo> members = {Prim("Money", PrimitiveType::Int32),
                                           StrArr("UnlockSkins"),
                                           StrArr("BuyableSkins"),
                                           Str("SkinInUse"),
                                           Prim("CurrentUnlockProgress", PrimitiveType::Single),
                                           StrArr("LastProgressSkin")};
        // The six UserData members come first and the 21 base ones follow, 27 in total. The values
        // pushed below and by PutPlayerData keep that order.
        for (auto& m : PlayerDataMembers()) members.push_back(std::move(m));
        layout = Layout("UserData", library, std::move(members));
        values.emplace_back(nrbf::Primitive::Int32(u->Money));
        values.push_back(b.Strings(u->UnlockSkins));
        values.push_back(b.Strings(u->BuyableSkins));
        values.push_back(b.String(u->SkinInUse, u->IsNullString(PlayerData::kNullSkinInUse, u->SkinInUse)));
        values.emplace_back(nrbf::Primitive::Single(u->CurrentUnlockProgress));
        values.push_back(b.Strings(u->LastProgressSkin));
    } else {
        layout = Layout("Quorlan.PlayerData", library, PlayerDataMembers());
    }
    PutPlayerData(b, data, values);
    auto* root = b.graph.NewClass(layout);
    root->values = std::move(values);
    b.graph.root = root;
    return nrbf::Write(b.graph);
}

// Picks the class by the exact name in the root record and fails on any other name. The caller
// gets a UserData behind the base pointer when the file holds one.
std::unique_ptr<PlayerData> GameUtils::DeserializePlayerData(std::string_view bytes, std::string* unmatched) {
    nrbf::Graph g = nrbf::Read(bytes);
    const nrbf::ClassObject& c = RootClass(g);
    MemberReader r(c);
    if (c.layout->name == "UserData") {
        // Starts from the zeroed state and not from the default constructor, so a member the file
        // lacks reads as zero and not as a fresh record's starting value.
        auto u = std::make_unique<UserData>(PlayerData::Zeroed{});
        r.Prim("Money", PrimitiveType::Int32, u->Money);
        r.StrArr("UnlockSkins", u->UnlockSkins);
        r.StrArr("BuyableSkins", u->BuyableSkins);
        r.Str("SkinInUse", u->SkinInUse, PlayerData::kNullSkinInUse, u->nullStrings);
        r.Prim("CurrentUnlockProgress", PrimitiveType::Single, u->CurrentUnlockProgress);
        r.StrArr("LastProgressSkin", u->LastProgressSkin);
        GetPlayerData(r, *u);
        // Has to come after the base members are read, or all of those present would be listed as
        // unknown.
        if (unmatched) *unmatched = r.Unmatched();
        return u;
    }
    if (c.layout->name == "Quorlan.PlayerData") {
        auto d = std::make_unique<PlayerData>(PlayerData::Zeroed{});
        GetPlayerData(r, *d);
        if (unmatched) *unmatched = r.Unmatched();
        return d;
    }
    throw nrbf::FormatError("the root object is a " + c.layout->name + ", not a player record");
}

UserData GameUtils::DeserializeUserData(std::string_view bytes, std::string* unmatched) {
    auto d = DeserializePlayerData(bytes, unmatched);
    // DeserializePlayerData returns one of two classes, so a failed cast can only mean a plain
    // PlayerData.
    auto* u = dynamic_cast<UserData*>(d.get());
    if (!u) throw nrbf::FormatError("the root object is a Quorlan.PlayerData, not a UserData");
    return std::move(*u);
}

std::string GameUtils::SerializeSDKSettings(const QuorGameConfig& config, std::string_view library) {
    GraphBuilder b;
    auto layout = Layout("Quorlan.QuorGameConfig", library,
                         {Str("notificationTitle"), Str("notificationDesc"),
                          Prim("isInternetConnectionRequired", PrimitiveType::Boolean)});
    auto* root = b.graph.NewClass(layout);
    // In the order of the layout above. These strings have no null marks, so an empty one is
    // written as an empty string, and two equal texts share one object.
    root->values = {b.String(config.notificationTitle), b.String(config.notificationDesc),
                    nrbf::Value(nrbf::Primitive::Bool(config.isInternetConnectionRequired))};
    b.graph.root = root;
    return nrbf::Write(b.graph);
}

QuorGameConfig GameUtils::DeserializeSDKSettings(std::string_view bytes) {
    nrbf::Graph g = nrbf::Read(bytes);
    const nrbf::ClassObject& c = RootClass(g);
    if (c.layout->name != "Quorlan.QuorGameConfig")
        throw nrbf::FormatError("the root object is a " + c.layout->name + ", not a Quorlan.QuorGameConfig");
    QuorGameConfig cfg;
    // Drops the constructor's values, because the readers below leave a field untouched when its
    // member is missing or, for a string, null.
    cfg.notificationTitle.clear();
    cfg.notificationDesc.clear();
    cfg.isInternetConnectionRequired = false;
    MemberReader r(c);
    r.Str("notificationTitle", cfg.notificationTitle);
    r.Str("notificationDesc", cfg.notificationDesc);
    r.Prim("isInternetConnectionRequired", PrimitiveType::Boolean, cfg.isInternetConnectionRequired);
    return cfg;
}

void GameUtils::SavePlayerData(const PlayerData& data) {
    const std::string path = PlayerDataPath();
    // Checked before anything is serialised or a writer is made, so a blocked file is not touched
    // from here.
    if (BlockedReason(path, true)) return;
    SaveWriter& w = SaveWriters().For(path);
    ReportWriteError(w);
    w.Submit(SerializePlayerData(data));
}

void GameUtils::FlushPlayerData() {
    const std::string path = PlayerDataPath();
    // A blocked path throws here even if nothing was queued, so the caller cannot take the silence
    // for a finished save.
    if (auto reason = BlockedReason(path, false)) throw std::runtime_error(*reason);
    SaveWriter* w = SaveWriters().Find(path);
    // No writer means nothing was submitted for this path, so there is nothing to wait for and the
    // call succeeds.
    if (!w || w->Flush()) return;
    throw std::runtime_error(w->LastError().value_or("cannot write " + path));
}

bool GameUtils::WaitForPlayerData() {
    const std::string path = PlayerDataPath();
    // A refused save counts as a failed one, although no write was attempted.
    if (BlockedReason(path, false)) return false;
    SaveWriter* w = SaveWriters().Find(path);
    return !w || w->Flush();
}

std::optional<std::string> GameUtils::SavingBlocked() {
    return BlockedReason(PlayerDataPath(), false);
}

void GameUtils::UnblockSaving() {
    Blocked& b = BlockedSaves();
    std::lock_guard lock(b.mutex);
    // Removes the reason only and leaves the file alone. The next SavePlayerData goes through to
    // the writer and replaces what is there.
    b.reasons.erase(PlayerDataPath());
}

std::optional<std::string> GameUtils::PlayerFileReadError() {
    platform::FileRead f = platform::Files::Read(PlayerDataPath(), platform::FileLimit::kPlayerFile);
    // Only an I/O error counts. A file over the size limit gives none here, since
    // GameUtilsCustom::LoadPlayerData treats it as damaged and moves it aside.
    if (f.status == platform::FileRead::Status::IoError) return f.error;
    return std::nullopt;
}

std::unique_ptr<PlayerData> GameUtils::LoadPlayerData() {
    std::string path = PlayerDataPath();
    // Lets a queued save reach the disk first; otherwise the read could return the record before
    // it. The result is not looked at: after a failed write, the file that is there gets read.
    if (SaveWriter* w = SaveWriters().Find(path)) w->Flush();
    platform::FileRead f = platform::Files::Read(path, platform::FileLimit::kPlayerFile);
    if (f.status == platform::FileRead::Status::Missing) {
        Log::Warning("Saved file not found in " + path + " Generate Zero Data");
        return std::make_unique<PlayerData>();
    }
    Log::Message("Saved file found in " + path);
    // Reached for an I/O error and for a file over the limit. This loader passes both on to its
    // caller and moves nothing aside.
    if (!f.ok()) throw std::runtime_error(f.error);
    return DeserializePlayerData(f.bytes);
}

void GameUtils::SaveSDKSettings(const QuorGameConfig& config) {
    std::string path = SettingsPath();
    std::string why;
    // Written on the caller's thread, without a SaveWriter, so a failure can be thrown at once and
    // there is nothing to flush later.
    if (!platform::Files::WriteAtomic(path, SerializeSDKSettings(QuorGameConfig(config)), &why))
        throw std::runtime_error("cannot write " + path + ": " + why);
}

// Tries the settings file, then the built-in asset, then the defaults of QuorGameConfig. Problems
// with the file end in a warning, not in an exception.
QuorGameConfig GameUtils::LoadSDKSettings() {
    std::string path = SettingsPath();
    platform::FileRead f = platform::Files::Read(path, platform::FileLimit::kPlayerFile);
    if (f.status != platform::FileRead::Status::Missing) {
        Log::Message("Saved file found in " + path);
        try {
            // Thrown only to reach the handler below, so a failed read and a failed parse take the
            // same way to the built-in settings.
            if (!f.ok()) throw std::runtime_error(f.error);
            return DeserializeSDKSettings(f.bytes);
        } catch (const std::exception& e) {
            // The settings file is not ours to rewrite; fall back to the asset.
            Log::Warning("Settings file " + path + " cannot be read (" + e.what() +
                         "), using the built-in settings");
        }
    } else {
        Log::Warning("Saved file not found in " + path + " Generate Zero Data");
    }
    QuorGameConfig config;
    if (auto so = QuorGameConfigSO::Load("QuorGameConfig")) {
        config.notificationTitle = so->notificationTitle;
        config.notificationDesc = so->notificationDesc;
        config.isInternetConnectionRequired = so->isInternetConnectionRequired;
        Log::Message(std::string("Static config: ") +
                     (config.isInternetConnectionRequired ? "True" : "False"));
    }
    return config;
}

}  // namespace Quorlan

namespace QuorlanCustom {

UserData GameUtilsCustom::LoadPlayerData() {
    using Quorlan::GameUtils;
    using Status = platform::FileRead::Status;
    std::string path = GameUtils::PlayerDataPath();
    // The flush comes before the clean-up and the read, so a queued save has finished with its
    // files by then and the read sees its result.
    if (SaveWriter* w = Quorlan::SaveWriters().Find(path)) w->Flush();
    platform::Files::RemoveStaleTemps(path);
    platform::FileRead f = platform::Files::Read(path, platform::FileLimit::kPlayerFile);
    if (f.status == Status::Missing) {
        Log::Warning("Saved file not found in " + path + " Generate Zero Data");
        return UserData();
    }
    Log::Message("Saved file found in " + path);
    UserData data;
    if (f.status == Status::IoError) {
        // The file may hold real progress that a retry can read: never move
        // or overwrite it. Play goes on with a fresh record that is not saved.
        std::string reason = "the save file " + f.error + "; it is left as it is and nothing is saved";
        // Without this the first save of the session would replace the unread file with the fresh
        // record.
        Quorlan::Block(path, reason);
        Log::Error("Saved file " + path + " cannot be read (" + f.error + "); playing without saving");
        data.CheckNullableObject();
        return data;
    }
    std::string problem, unmatched;
    if (f.status == Status::TooLarge) {
        // An oversized file is not parsed. It is handled as damaged, so it is moved aside below.
        problem = "it is too large";
    } else {
        try {
            // Also throws for a valid file that holds a plain Quorlan.PlayerData, which is then
            // moved aside like a damaged one. When it throws, `data` keeps the fresh record it was
            // constructed with.
            data = GameUtils::DeserializeUserData(f.bytes, &unmatched);
        } catch (const std::exception& e) {
            problem = e.what();
        } catch (...) {
            problem = "unknown error";
        }
    }
    if (!problem.empty()) {
        std::string why;
        // Five names at most: .bad and .bad.1 to .bad.4. After a successful move the path is free,
        // so saving stays allowed and the next save creates a new file.
        auto aside = platform::Files::MoveAsideNumbered(path, GameUtils::BAD_SUFFIX, 5, &why);
        if (aside) {
            Log::Warning("Saved file " + path + " cannot be loaded (" + problem + "); moved it to " + *aside +
                         ", starting with a fresh record");
            platform::ProgressNotice::Raise(path, *aside);
        } else {
            // The damaged file still sits at the save path, so saving has to be refused or the
            // next save would overwrite it.
            Quorlan::Block(path, "the save file " + path + " is damaged and could not be moved aside (" +
                                     why + "); it is left as it is and nothing is saved");
            Log::Error("Saved file " + path + " cannot be loaded (" + problem +
                       ") and could not be moved aside (" + why + "); playing without saving");
        }
        data = UserData();
    } else if (!unmatched.empty()) {
        // Read as far as it goes (a missing member reads as zero, an unknown
        // one is skipped), and the file as it was is kept: the next save
        // replaces it.
        std::string why;
        // Copies the bytes that were just parsed and leaves the file in place, since the record is
        // in use. A failed copy gives only a warning and does not block saving, unlike a failed
        // move above.
        if (auto copy = platform::Files::CopyAsideNumbered(path, f.bytes, GameUtils::BAD_SUFFIX, 5, &why)) {
            Log::Warning("Saved file " + path + " was not fully read (" + unmatched + "); kept it as " +
                         *copy);
            platform::ProgressNotice::Raise(path, *copy);
        } else {
            Log::Warning("Saved file " + path + " was not fully read (" + unmatched +
                         "); no copy could be kept: " + why);
        }
    }
    // Runs for a loaded record and for one that replaced a damaged file, so arrays that were null
    // or missing in the file are filled before the game sees them.
    data.CheckNullableObject();
    return data;
}

}  // namespace QuorlanCustom
