// Seeded play of one chapter, the way the difficulty measure plays it:
// "random" grabs a hand (or presses anywhere) and drags it through random
// points; "informed" drags a random hand straight onto a random goal star,
// ring, button, scanner or key and lets go there. Each attempt is a fresh
// start of the chapter exactly as `longreach --headless --chapter NAME` plays
// it, and lasts until it is won, lost or its frames run out.
//
//   longreach_playtest --chapter shock1 --mode informed --attempts 20 --seed 1
//       [--frames 1500] [--save-win R.json] [--save-fail R.json]
//
// Prints one JSON line: {"chapter", "mode", "attempts", "wins", "fails",
// "meanWinFrames", "meanGestures"}. --save-win / --save-fail write the first
// won / lost attempt as a replay (straight drags as "to"/"frames" segments),
// to be checked through the game binary and kept when it is a good one.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <glm/glm.hpp>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/GameRun.h"
#include "arm/PlayerController.h"
#include "core/GameController.h"
#include "level_objects/Electricity.h"
#include "level_objects/GoalDevices.h"
#include "level_objects/MechanicalHazards.h"
#include "platform/Log.h"
#include "platform/input/Input.h"
#include "platform/scene/Engine.h"

namespace {

using glm::vec2;

constexpr float kLeft = -4.9f, kRight = 4.9f, kBottom = -7.3f, kTop = 6.5f;

struct Event {
    int frame;
    std::string type;  // down, move, up
    vec2 at;
    std::optional<vec2> to;  // a straight drag ending here
    int frames = 0;          // over this many frames
};

class Attempt {
  public:
    Attempt(const std::string& chapter, std::mt19937& rng, int maxFrames) : rng_(rng), maxFrames_(maxFrames) {
        app::Options o;
        o.headless = true;
        o.chapter = platform::ChapterPick(chapter);
        o.frames = maxFrames + 400;
        run_.emplace(o);
        if (auto code = run_->Start()) throw std::runtime_error("the chapter " + chapter + " did not start");
    }
    ~Attempt() {
        if (run_) run_->Finish();
    }

    bool Over() {
        GameController* g = GameController::Instance();
        return g->isLevelComplete || g->isRestartLevel || g->isLevelFalse;
    }
    bool Won() { return GameController::Instance()->isLevelComplete; }
    bool Lost() {
        return !Won() &&
               (GameController::Instance()->isRestartLevel || GameController::Instance()->isLevelFalse);
    }
    bool TimeLeft() { return run_->FramesRun() < maxFrames_ && !Over(); }

    void Frames(int n) {
        for (int i = 0; i < n && TimeLeft(); ++i) run_->Step();
    }
    void Feed(platform::PointerType t, vec2 w) {
        platform::Input::Feed({t, w, true});
        pointer_ = w;
    }
    void Down(vec2 w) {
        events.push_back({run_->FramesRun(), "down", w, std::nullopt, 0});
        Feed(platform::PointerType::Down, w);
        Frames(1);
    }
    void Up() {
        events.push_back({run_->FramesRun(), "up", pointer_, std::nullopt, 0});
        Feed(platform::PointerType::Up, pointer_);
        Frames(1);
        ++gestures;
    }
    // A straight drag from where the finger is to `to` over `frames` frames.
    void DragTo(vec2 to, int frames) {
        vec2 from = pointer_;
        events.push_back({run_->FramesRun(), "move", from, to, frames});
        for (int i = 1; i <= frames; ++i) {
            Feed(platform::PointerType::Move, from + (to - from) * (static_cast<float>(i) / frames));
            run_->Step();
        }
    }

    float Uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng_); }
    int Int(int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng_); }
    vec2 Anywhere() { return {Uniform(kLeft, kRight), Uniform(kBottom, kTop)}; }

    PlayerController* Hand(bool red) {
        for (PlayerController* pc : Scene().FindAll<PlayerController>())
            if (pc->isRedHand == red) return pc;
        return nullptr;
    }
    platform::Scene& Scene() { return run_->GetEngine().GetScene(); }

    // What an informed player aims at: goal stars and rings, buttons, scanners, keys.
    std::vector<vec2> Targets() {
        std::vector<vec2> out;
        std::set<const platform::GameObject*> seen;
        auto add = [&](const platform::GameObject* o) {
            if (!o || !o->ActiveInHierarchy() || !seen.insert(o).second) return;
            glm::vec3 p = o->transform.Position();
            out.push_back({p.x, p.y});
        };
        for (platform::Component* c : Scene().ComponentList()) {
            if (!c || c->IsDestroyRequested()) continue;
            const platform::GameObject* o = c->gameObject;
            if (o->CompareTag("Goal") || o->CompareTag("Move Target") || o->CompareTag("Multi Target"))
                add(o);
        }
        for (auto* b : Scene().FindAll<level_objects::LazeButtonController>()) add(b->gameObject);
        for (auto* b : Scene().FindAll<level_objects::StopSawButton>()) add(b->gameObject);
        for (auto* s : Scene().FindAll<level_objects::Scanner>()) add(s->gameObject);
        for (auto* k : Scene().FindAll<level_objects::MoveToPlayer>()) add(k->gameObject);
        return out;
    }

    void RandomGesture() {
        switch (Int(0, 4)) {
            case 0:
            case 1:
            case 2: {
                PlayerController* hand = Hand(Int(0, 1) == 1);
                if (!hand || !hand->gameObject->ActiveInHierarchy()) return Frames(Int(1, 10));
                Down(hand->HandPosition());
                for (int w = Int(1, 4); w > 0 && TimeLeft(); --w) DragTo(Anywhere(), Int(1, 40));
                Frames(Int(0, 20));
                return Up();
            }
            case 3:
                Down(Anywhere());
                DragTo(Anywhere(), Int(1, 40));
                return Up();
            default:
                return Frames(Int(1, 30));
        }
    }

    void InformedGesture() {
        PlayerController* hand = Hand(Int(0, 1) == 1);
        std::vector<vec2> targets = Targets();
        if (!hand || !hand->gameObject->ActiveInHierarchy() || targets.empty()) return Frames(Int(5, 20));
        vec2 target = targets[static_cast<size_t>(Int(0, static_cast<int>(targets.size()) - 1))];
        Down(hand->HandPosition());
        DragTo(target, Int(15, 40));
        Frames(Int(0, 15));
        Up();
        Frames(Int(0, 60));
    }

    std::vector<Event> events;
    int gestures = 0;
    int FramesRun() { return run_->FramesRun(); }
    // After the outcome, let the moment play (the replay checks the flags at its end).
    void Settle() {
        for (int i = 0; i < 30; ++i) run_->Step();
    }

  private:
    std::mt19937& rng_;
    int maxFrames_;
    std::optional<app::GameRun> run_;
    vec2 pointer_{0.0f};
};

nlohmann::json ReplayJson(const std::string& chapter, const std::string& expect,
                          const std::vector<Event>& events) {
    nlohmann::json list = nlohmann::json::array();
    auto round = [](float v) {
        return static_cast<double>(v);
    };  // exact: the binary reads it back to the same float
    for (const Event& e : events) {
        nlohmann::json j = {
            {"frame", e.frame}, {"type", e.type}, {"wx", round(e.at.x)}, {"wy", round(e.at.y)}};
        if (e.to) {
            j["to"] = {round(e.to->x), round(e.to->y)};
            j["frames"] = e.frames;
        }
        list.push_back(j);
    }
    return {{"chapter", chapter}, {"expect", expect}, {"events", list}};
}

}  // namespace

int main(int argc, char** argv) {
    std::string chapter, mode = "informed", saveWin, saveFail;
    int attempts = 20, frames = 1500;
    unsigned seed = 1;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i], v = argv[i + 1];
        if (a == "--chapter")
            chapter = v;
        else if (a == "--mode")
            mode = v;
        else if (a == "--attempts")
            attempts = std::stoi(v);
        else if (a == "--frames")
            frames = std::stoi(v);
        else if (a == "--seed")
            seed = static_cast<unsigned>(std::stoul(v));
        else if (a == "--save-win")
            saveWin = v;
        else if (a == "--save-fail")
            saveFail = v;
        else {
            std::cerr << "longreach_playtest: unknown argument " << a << "\n";
            return 2;
        }
    }
    if (chapter.empty() || (mode != "random" && mode != "informed") || attempts < 1 || frames < 60) {
        std::cerr
            << "usage: longreach_playtest --chapter NAME --mode random|informed [--attempts N] [--seed S] "
               "[--frames F] [--save-win R.json] [--save-fail R.json]\n";
        return 2;
    }
    platform::Log::SetQuiet(true);
    std::mt19937 rng(seed * 7919u + static_cast<unsigned>(std::hash<std::string>{}(chapter + mode)));
    int wins = 0, fails = 0;
    double winFrames = 0, winGestures = 0;
    bool savedWin = saveWin.empty(), savedFail = saveFail.empty();
    try {
        for (int n = 0; n < attempts; ++n) {
            Attempt a(chapter, rng, frames);
            a.Frames(a.Int(20, 60));  // the body lands
            while (a.TimeLeft()) mode == "random" ? a.RandomGesture() : a.InformedGesture();
            if (a.Won()) {
                ++wins;
                winFrames += a.FramesRun();
                winGestures += a.gestures;
                if (!savedWin) {
                    std::ofstream(saveWin) << ReplayJson(chapter, "complete", a.events).dump(1) << "\n";
                    savedWin = true;
                }
            } else if (a.Lost()) {
                ++fails;
                if (!savedFail) {
                    std::ofstream(saveFail) << ReplayJson(chapter, "failed", a.events).dump(1) << "\n";
                    savedFail = true;
                }
            }
        }
    } catch (const std::exception& e) {
        std::cerr << "longreach_playtest: " << e.what() << "\n";
        return 2;
    }
    nlohmann::json out = {{"chapter", chapter},
                          {"mode", mode},
                          {"attempts", attempts},
                          {"wins", wins},
                          {"fails", fails},
                          {"meanWinFrames", wins ? winFrames / wins : 0.0},
                          {"meanGestures", wins ? winGestures / wins : 0.0}};
    std::cout << out.dump() << std::endl;
    return 0;
}
