#!/usr/bin/env python3
"""Writes the game's screens: data/scenes/splash.json, the objects the splash
owns for the whole run (data/templates/persistent.json), and the interface
canvas of data/scenes/SampleScene.json (home, in-level, settings, fail,
complete, new-skin popup). Layout on the 1080 x 1920 reference canvas; the
centre-anchored positions below are canvas pixels from the screen's centre,
y up. Usage: tools/render/make_screens.py
"""
import json
import os
import sys

DATA = os.path.join(os.path.dirname(__file__), "..", "..", "data")
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ui_parts import INK, WHITE, calls, image, obj, rt, text  # noqa: E402


def label(id, s, pos, size=(360, 70), font=44, color=WHITE, active=True, fit=False):
    return obj(id, "Label", [rt(pos, size), text(s, font, color, fit=fit)], active=active)


def icon_button(id, name, sprite, pos, size, caption, on_click, anchor=(0.5, 0.5), caption_color=INK, active=True,
                scale=None, extra=(), caption_size=40, caption_gap=28, caption_box=None):
    """A square picture button with its caption under it; a caption given its
    own box (`caption_box`, its room at the screen's edge) is fitted to it."""
    w, h = size
    comps = [rt(pos, size, anchor), image(sprite), {"type": "Button", "onClick": on_click}] + list(extra)
    kids = [label(id + "Label", caption, (0, -h / 2 - caption_gap), caption_box or (max(w + 120, 300), 56),
                  caption_size, caption_color, fit=bool(caption_box))]
    return obj(id, name, comps, kids, active=active, scale=scale)


def wide_button(id, name, sprite, icon, pos, size, caption, on_click, active=True, scale=None, extra=(), caption_id=None):
    """A wide button: its icon on the left, its caption beside it."""
    w, h = size
    comps = [rt(pos, size), image(sprite, preserve=False), {"type": "Button", "onClick": on_click}] + list(extra)
    kids = [obj(id + "Icon", "Icon", [rt((-w / 2 + h * 0.62, 6), (h * 0.55, h * 0.55)), image(icon)]),
            obj(caption_id or id + "Label", "Label", [rt((h * 0.3, 6), (w - h * 1.1, h * 0.7)), text(caption, 60, WHITE)])]
    return obj(id, name, comps, kids, active=active, scale=scale)


def dim(id):
    """The shade behind a panel: it takes every press, so nothing below sees one."""
    return obj(id, "Dim", [rt(stretch=True), image(color="#2a243acc"), {"type": "Button", "pressScale": 1.0}])


LEVEL = "@levelController:LevelController"
UI = "@canvas:UIController"
SFX = "@sfx:SFXManager"
BONUS = "@completeLevelUI:SpinBonusController"

# ------------------------------------------------------------------ shared counter and level caption
# The counter shows over the screens (coins fly to it from the complete screen).
coin_holder = obj("coinHolder", "CoinHolder", [rt((-330, 850), (330, 92)),
                                               {"type": "Canvas", "overrideSorting": True, "sortingOrder": 20}], [
    obj("coinPill", "Pill", [rt(stretch=True), image("ui_pill", preserve=False)]),
    obj("coinIcon", "CoinIcon", [rt((-120, 2), (84, 84)), image("ui_coin")]),
    obj("moneyText", "MoneyText", [rt((40, 0), (220, 80)), text("0", 54, INK, True, "MiddleCenter")]),
    obj("coinManager", "CoinManager", [
        {"type": "Canvas", "overrideSorting": True, "sortingOrder": 50},
        {"type": "CoinManager", "animatedCoinPrefab": "#prefabs/AnimatedCoin", "target": "@coinIcon", "maxCoins": 20,
         "minAnimDuration": 0.6, "maxAnimDuration": 1.0, "easeType": "InBack", "spread": 1.2, "coinImage": "@coinIcon"}]),
])

level_text = obj("levelText", "LevelText", [rt((100, 850), (500, 110)), text("LEVEL 1", 76, INK)], active=False)
setting_btn = icon_button("settingBtn", "SettingButton", "ui_button_settings", (440, 850), (130, 130), "SETTINGS",
                          calls((UI, "OpenGUI")), caption_box=(196, 66))

# ------------------------------------------------------------------ home
home = obj("homeScreen", "HomeScreen", [rt(stretch=True), {
    "type": "HomeController", "HomePlayer": "@homePlayer:SkeletonAnimation", "levelText": "@homeLevelText:Text",
    "coinHolder": "@coinHolder:RectTransform", "logo": "@logo:RectTransform", "shopBtn": "@shopBtn:RectTransform",
    "playBtn": "@playBtn:RectTransform", "noAdsBtn": "@noAdsBtn:RectTransform",
    "spinDailyBtn": "@spinDailyBtn:RectTransform", "EaseType": "OutBack", "distance": 1000, "duration": 1.5}], [
    obj("tower", "Tower", [rt((240, -170), (420, 766)), image("home_tower")]),
    obj("homePlayer", "HomePlayer", [rt((-110, -470), (10, 10)),
                                     {"type": "SkeletonAnimation", "skeleton": "player", "skin": "1",
                                      "animationName": "home-idle", "loop": True},
                                     {"type": "PlayerAnim", "anim": "@homePlayer:SkeletonAnimation",
                                      "handHolder": "@homePlayerHands"},
                                     {"type": "PlayerRamdomAnim", "waitTime": 3.0, "playerAnim": "@homePlayer:PlayerAnim"}],
        [obj("homePlayerHands", "Hands")], scale=170),
    obj("logo", "Logo", [rt((0, 600), (860, 280)), image("logo_title")], [
        obj("logoText", "Title", [rt((0, 40), (800, 160)), text("LONGREACH", 118, INK)])]),
    obj("homeLevelText", "HomeLevelText", [rt((0, 380), (600, 110)), text("LEVEL 1", 80, INK)]),
    wide_button("playBtn", "PlayButton", "ui_wide_green", "ui_icon_play", (0, -690), (540, 170), "PLAY",
                calls((LEVEL, "StartPlay"))),
    icon_button("noAdsBtn", "NoAdsButton", "ui_button_noads", (-380, 120), (150, 150), "NO ADS",
                calls((UI, "noAdsText"))),
    icon_button("shopBtn", "ShopButton", "ui_button_shop", (-380, -120), (150, 150), "SHOP",
                calls(("@shop:ShopController", "OpenShop"))),
    icon_button("spinDailyBtn", "SpinDailyButton", "ui_button_spin", (-380, -360), (150, 150), "DAILY SPIN",
                calls((UI, "ShowDailySpinPopup"))),
])

# ------------------------------------------------------------------ settings panel
def switch_row(key, caption, icon, y, method):
    """A settings row: one button across the icon, the label and the switch,
    so a tap or a drag anywhere on it toggles; the switch only shows the state
    (grey knob on the left when off, the knob on the right of a green track when on)."""
    Key = key.capitalize()
    return obj(key + "Row", Key + "Row", [rt((0, y), (720, 170)), {"type": "Button", "onClick": calls((SFX, method))}], [
        obj(key + "Btn", Key + "Button", [rt((-250, 0), (150, 150)), image(icon)]),
        obj(key + "Text", Key + "Text", [rt((-20, 0), (260, 90)), text(caption, 64, INK, True, "MiddleLeft")]),
        obj(key + "Slider", Key + "Slider", [rt((220, 0), (190, 76)),
                                            {"type": "Slider", "minValue": 0, "maxValue": 1, "wholeNumbers": True,
                                             "interactable": False, "fillColor": "#a8dd7c", "trackColor": "#ddd6e6",
                                             "handleColor": "#fffaf3", "offHandleColor": "#9c94ab"}]),
    ])


settings = obj("settingsPanel", "SettingsPanel", [rt(stretch=True), {"type": "CanvasGroup"}], [
    dim("settingsDim"),
    obj("settingsBox", "Panel", [rt((0, 40), (820, 1080)), image("ui_panel", preserve=False)], [
        obj("settingsTitle", "Title", [rt((0, 441), (700, 110)), text("SETTINGS", 72, INK)]),
        switch_row("sound", "Sound", "ui_button_sound", 230, "TurnOnAndOffSound"),
        switch_row("music", "Music", "ui_button_music", 40, "TurnOffSoundTrack"),
        icon_button("fullscreenBtn", "FullscreenButton", "ui_button_fullscreen", (-250, -150), (150, 150), "",
                    calls((UI, "ToggleFullscreen"))),
        obj("fullscreenText", "FullscreenText", [rt((60, -150), (420, 90)),
                                                 text("Fullscreen", 64, INK, True, "MiddleLeft")]),
        icon_button("closeSettingsBtn", "CloseButton", "ui_button_close", (0, -350), (130, 130), "CLOSE",
                    calls((UI, "CloseGUI"))),
    ]),
], active=False)

# ------------------------------------------------------------------ fail screen
fail = obj("failLevelUI", "FailLevelUI", [rt(stretch=True), {"type": "CanvasGroup"}, {
    "type": "LevelFailPopup", "FailImage": "@failImage:RectTransform", "FailText": "@failText:RectTransform",
    "SkipBtn": "@skipBtn:RectTransform", "RestartBtn": "@restartBtn:RectTransform", "HomeBtn": "@failHomeBtn:RectTransform"}], [
    dim("failDim"),
    obj("failBox", "Panel", [rt((0, -60), (880, 1160)), image("ui_panel", preserve=False)]),
    obj("failText", "FailText", [rt((0, 2000), (900, 150), anchor=(0.5, 0.303)), text("OH NO!", 72, INK)]),
    # Under the title band (it grows to 1.5 times its native size).
    obj("failImage", "FailImage", [rt((0, 130), (200, 200)), image("ui_sad_badge")], scale=0),
    icon_button("skipBtn", "SkipButton", "ui_button_skip", (0, -170), (180, 180), "SKIP LEVEL",
                calls((LEVEL, "SkipLevel")), scale=0, extra=[{"type": "RewardAdsButton"}]),
    icon_button("restartBtn", "RestartButton", "ui_button_restart", (-210, -440), (240, 240), "RESTART",
                calls((LEVEL, "ResetChapter")), scale=0, caption_size=53),
    icon_button("failHomeBtn", "HomeButton", "ui_button_home", (210, -440), (180, 180), "HOME",
                calls((LEVEL, "OpenHomeScreen")), scale=0),
], active=False)

# ------------------------------------------------------------------ complete screen
zone_labels = [obj("zone%d" % i, "Zone", [rt((-320 + 160 * i, 0), (150, 90)), text("x%d" % m, 50, WHITE)])
               for i, m in enumerate((2, 3, 5, 3, 2))]
complete = obj("completeLevelUI", "CompleteLevelUI", [rt(stretch=True), {"type": "CanvasGroup"}, {
    "type": "SpinBonusController", "completeImage": "@banner:RectTransform", "SpinBonusCoin": "@bonusGroup:CanvasGroup",
    "leftBound": "@leftBound:RectTransform", "rightBound": "@rightBound:RectTransform", "point": "@pointer:RectTransform",
    "numCoinBonusText": "@bonusText:Text", "numCurrentCoinText": "@coinCountText:Text",
    "rewardBonusBtn": "@rewardBonusButton:Button", "nextLevelBtn": "@nextLevelBtn:Button", "EaseType": "OutBack",
    "progressGroup": "@progressGroup", "imgProgressFill": "@progressFill:Image",
    "progressSkinIcon": "@progressSkin:Image",
    "currentProcessText": "@progressText:Text", "shopController": "@shop:ShopController",
    "NewSkinPopup": "@newSkinPopup", "newSkinAvatar": "@skinAvatar:SkeletonAnimation", "slideSpeed": 3}], [
    dim("completeDim"),
    obj("completeBox", "Panel", [rt((0, -20), (900, 1320)), image("ui_panel", preserve=False)], [
        obj("completePicture", "Picture", [rt((0, 330), (240, 240)), image("ui_star_badge")]),
        obj("progressGroup", "ProgressGroup", [rt((0, 110), (700, 150))], [
            obj("progressCaption", "Caption", [rt((0, 50), (600, 60)), text("NEW SKIN", 44, INK)]),
            obj("progressFrame", "Frame", [rt((0, -20), (620, 84)), image("ui_bar_frame", preserve=False)]),
            obj("progressFill", "Fill", [rt((0, -20), (598, 62)),
                                         image("ui_bar_fill", preserve=False, fillMethod="Horizontal", fillAmount=0)]),
            obj("progressText", "Percent", [rt((0, -20), (300, 70)), text("0%", 48, WHITE)]),
            # The skin the meter earns, at its full end.
            obj("progressSkin", "SkinIcon", [rt((352, -16), (74, 96)), image("skin_2")]),
        ], active=False, scale=0.5),
        obj("coinCount", "CoinCount", [rt((0, -12), (500, 110))], [
            obj("coinCountIcon", "Icon", [rt((-120, 0), (90, 90)), image("ui_coin")]),
            obj("coinCountText", "Count", [rt((50, 0), (260, 100)), text("+0", 80, INK, True, "MiddleLeft")]),
        ]),
        obj("bonusGroup", "BonusBar", [rt((0, -200), (800, 100)), {"type": "CanvasGroup", "alpha": 0}], [
            obj("bonusBar", "Bar", [rt(stretch=True), image("ui_bonus_bar", preserve=False)]),
        ] + zone_labels + [
            obj("leftBound", "LeftBound", [rt((-394, 0), (4, 4))]),
            obj("rightBound", "RightBound", [rt((394, 0), (4, 4))]),
            obj("pointer", "Pointer", [rt((0, 30), (64, 100), pivot=(0.5, 0)), image("ui_pointer")]),
        ], active=False),
        wide_button("rewardBonusButton", "RewardBonusButton", "ui_wide_orange", "ui_icon_video", (0, -380), (600, 160),
                    "+0", calls((LEVEL, "GetSpinReward")), caption_id="bonusText"),
        obj("notReadyText", "NotReadyText", [rt((0, -478), (700, 50)), text("No video ready yet", 40, "#8e8aa0")],
            active=False),
        icon_button("completeHomeBtn", "HomeButton", "ui_button_home", (-300, -575), (110, 110), "HOME",
                    calls((LEVEL, "OpenHomeScreen")), caption_size=36, caption_gap=3),
        wide_button("nextLevelBtn", "NextLevelButton", "ui_wide_green", "ui_icon_next", (60, -585), (420, 120),
                    "NEXT", calls((LEVEL, "CompleteLevel")), active=False, extra=[{"type": "CanvasGroup"}]),
        # The dancer flies in from the top left once the panel shows.
        obj("completeFlyFrom", "FlyFrom", [{"type": "SkeletonAnimation", "skeleton": "player", "animationName": "fly",
                                            "loop": True}], active=False, position=(-6.5, 9.0)),
        obj("completePlayer", "CompletePlayer", [
            {"type": "SkeletonAnimation", "skeleton": "player", "skin": "1", "animationName": "fly", "loop": True},
            {"type": "AnimationFade", "playerAnim": "@completePlayer:SkeletonAnimation",
             "currentAnim": "@completeFlyFrom:SkeletonAnimation", "moveSpeed": 7.0, "isDance": True}],
            position=(2.75, 2.55)),
    ]),
    obj("banner", "Banner", [rt((0, 540), (520, 110)), image("ui_ribbon", preserve=False)], [
        obj("bannerText", "Text", [rt((0, 12), (480, 90)), text("COMPLETE!", 62, WHITE)])], scale=0.5),
], active=False)

# ------------------------------------------------------------------ new-skin popup
popup = obj("newSkinPopup", "NewSkinPopup", [rt(stretch=True), {"type": "CanvasGroup", "alpha": 0}, {
    "type": "NewSkinPopup", "levelCompleteControl": BONUS, "skinAnim": "@skinAvatar", "rewardBtn": "@getSkinBtn:Button",
    "skipBtn": "@declineBtn:Button", "skipText": "@declineText:Text", "EaseType": "OutBack",
    "NewSkinGroup": "@newSkinPopup:CanvasGroup"}], [
    dim("popupDim"),
    obj("popupBox", "Panel", [rt((0, 0), (860, 1180)), image("ui_panel", preserve=False)], [
        obj("popupTitle", "Title", [rt((0, 462), (700, 100)), text("NEW SKIN!", 76, INK)]),
        obj("skinAvatar", "Avatar", [rt((0, 40), (10, 10)),
                                     {"type": "SkeletonAnimation", "skeleton": "player", "skin": "2",
                                      "animationName": "dance-1", "loop": True}], scale=0.3),
        wide_button("getSkinBtn", "GetSkinButton", "ui_wide_orange", "ui_icon_video", (0, -360), (520, 150), "GET IT",
                    calls((BONUS, "OnRewardNewSkinProcessAds")), scale=0.3, extra=[{"type": "RewardAdsButton"}]),
        wide_button("equipSkinBtn", "EquipSkinButton", "ui_wide_green", "ui_icon_check", (0, -360), (520, 150), "EQUIP",
                    calls((BONUS, "OnEquipNewProcessSkin"), (BONUS, "CloseEquipNewSkinPopup")), active=False),
        obj("declineBtn", "DeclineButton", [rt((0, -500), (420, 80)),
                                            {"type": "Button", "onClick": calls((BONUS, "CloseRewardNewSkinPopup"))}], [
            obj("declineText", "Label", [rt(stretch=True), text("No, thanks", 46, "#8e8aa000")])]),
    ]),
], active=False)

# The shop and the daily spin are templates of their own (data/templates/).
shop_panel = {"template": "#templates/shop_panel", "id": "shopPanel"}
daily_spin = {"template": "#templates/daily_spin", "id": "dailySpin", "overrides": {
    "reward:DailySpinReward": {"textCountdownIcon": "@spinDailyBtnLabel:Text", "homeController": "@homeScreen:HomeController",
                               "shopController": "@shop:ShopController"}}}

notices = [
    obj("notAbText", "NotAvailable", [rt((0, 200), (760, 110)), {"type": "Image", "sprite": "ui_pill", "color": "#3b3049dd"},
                                      text("Not available yet", 52, WHITE)], active=False),
    obj("noCoinText", "NoCoins", [rt((0, 200), (760, 110)), {"type": "Image", "sprite": "ui_pill", "color": "#3b3049dd"},
                                  text("Not enough coins", 52, "#f2727a"),
                                  {"type": "UIAnimator", "clips": {"NoCoins": {"keys": [
                                      {"time": 0, "alpha": 0, "scale": 0.6, "position": [0, 0]},
                                      {"time": 0.2, "alpha": 1, "scale": 1.05},
                                      {"time": 0.3, "scale": 1.0},
                                      {"time": 1.6, "alpha": 1, "position": [0, 40]},
                                      {"time": 2.0, "alpha": 0, "position": [0, 80]}], "deactivate": True}}}],
        active=False),
]

canvas = obj("canvas", "Canvas", [{"type": "Canvas"}, {
    "type": "UIController", "levelText": "@levelText:Text", "moneyText": "@moneyText:Text",
    "noCoinText": "@noCoinText:Text", "notAbText": "@notAbText:Text", "coinImage": "@coinIcon:Image",
    "failLevelUI": "@failLevelUI", "completeLevelUI": "@completeLevelUI", "homeScreen": "@homeScreen",
    "nextLevelBtn": "@nextLevelBtn:Button", "rewardBonusButton": "@rewardBonusButton:Button",
    "notReadyText": "@notReadyText:Text", "m_GUI": "@settingsPanel", "coinHolder": "@coinHolder",
    "endLevelImage": ["ui_sad_badge"], "fireworkEffect": "#templates/firework", "fireworkHolder": "@fireworks",
    "completeImage": "@completePicture:Image", "failImage": "@failImage:Image",
    "completeLevelSprite": ["ui_star_badge"] * 8, "SettingBtn": "@settingBtn", "equipSkinBtn": "@equipSkinBtn",
    "GetProcessSkinBtn": "@getSkinBtn", "SpinDailyPopup": "@dailySpin/popup:CanvasGroup",
    "returnDailyBtn": "@dailySpin/returnBtn:CanvasGroup", "GetDailySkinBtn": "@dailySpin/getDailyBtn",
    "equipDailySkinBtn": "@dailySpin/equipDailyBtn"}], [
    home, level_text, coin_holder, setting_btn, fail, complete, popup, settings, shop_panel, daily_spin] + notices + [
    {"template": "#templates/progress_notice", "id": "progressNotice"},
    obj("fireworks", "Fireworks", [{"type": "Canvas", "overrideSorting": True, "sortingOrder": 60}]),
])

# ------------------------------------------------------------------ the splash and what it owns
persistent = [
    obj("adsController", "AdsController", [{"type": "AdsController"}]),
    obj("gameManager", "GameManager", [{"type": "GameManager", "loadRecordOnCreate": False}]),
    obj("firebase", "FirebaseManager", [{"type": "FirebaseManager"}]),
    obj("quorlanManager", "QuorlanManager", [{"type": "QuorlanManager"}]),
]
splash_canvas = obj("splashCanvas", "SplashCanvas", [{"type": "Canvas"},
    {"type": "CanvasSplashController", "loadingFakeSpeed": 0.8, "loadingFillImage": "@loadingFill:Image"},
    {"type": "SplashController", "titleLogo": "@titleLogo:RectTransform", "playerRun": "@playerRun:RectTransform",
     "monsterChase": "@monsterChase:RectTransform", "loadingBar": "@loadingBar:RectTransform",
     "DunmereLogo": "@dunmereLogo:RectTransform", "OstrelLogo": "@ostrelLogo:RectTransform",
     "gameScene": "SampleScene", "moveOnStart": True}], [
    obj("titleLogo", "TitleLogo", [rt((0, 300), (860, 280), anchor=(0.5, 1))], [
        obj("titleArt", "Art", [rt(stretch=True), image("logo_title")]),
        obj("titleText", "Title", [rt((0, 40), (800, 160)), text("LONGREACH", 118, INK)])]),
    obj("playerRun", "PlayerRun", [rt((1000, -336), (10, 10)),
                                   {"type": "SkeletonAnimation", "skeleton": "player", "skin": "1",
                                    "animationName": "run-fear", "loop": True}], scale=[-150, 150]),
    obj("monsterChase", "MonsterChase", [rt((1400, -336), (10, 10)),
                                         {"type": "SkeletonAnimation", "skeleton": "monster", "animationName": "run-1",
                                          "loop": True}], scale=[-150, 150]),
    obj("loadingBar", "LoadingBar", [rt((-1200, 1090), (720, 170), anchor=(0.5, 0))], [
        obj("loadingText", "Caption", [rt((0, 55), (600, 60)), text("LOADING...", 44, INK)]),
        obj("loadingFrame", "Frame", [rt((0, -25), (720, 96)), image("ui_bar_frame", preserve=False)]),
        obj("loadingFill", "Fill", [rt((0, -25), (694, 70)),
                                    image("ui_bar_fill_gold", preserve=False, fillMethod="Horizontal", fillAmount=0)])]),
    obj("dunmereLogo", "DunmereLogo", [rt((260, -300), (240, 200), anchor=(0.5, 0))], [
        obj("dunmereArt", "Art", [rt((0, 25), (210, 140)), image("logo_dunmere")]),
        obj("dunmereName", "Name", [rt((0, -75), (300, 50)), text("DUNMERE", 36, INK)])]),
    obj("ostrelLogo", "OstrelLogo", [rt((-260, -300), (240, 200), anchor=(0.5, 0))], [
        obj("ostrelArt", "Art", [rt((0, 25), (210, 140)), image("logo_ostrel")]),
        obj("ostrelName", "Name", [rt((0, -75), (300, 50)), text("OSTREL", 36, INK)])]),
])
camera = obj("camera", "Main Camera", [{"type": "Camera", "orthographicSize": 9.6, "backgroundColor": "#2a2f3a"}])
camera["tag"] = "MainCamera"
camera["position"] = [0, 0, -10]


def write(rel, doc):
    with open(os.path.join(DATA, rel), "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


write("templates/persistent.json", {"objects": persistent})
backdrop = obj("background", "Background", [{"type": "Backdrop", "sprite": "background_wall"}])
write("scenes/splash.json", {"objects": [camera, backdrop] + persistent + [splash_canvas]})

scene_path = os.path.join(DATA, "scenes", "SampleScene.json")
scene = json.load(open(scene_path))
owned = {"adsController", "gameManager", "firebase", "canvas", "shop"}
objects = []
for o in scene["objects"]:
    if o["id"] in owned:
        continue
    o["children"] = [c for c in o.get("children", []) if c["id"] not in owned]
    if not o["children"]:
        del o["children"]
    objects.append(o)
for o in objects:
    if o["id"] == "sfx":
        for c in o["components"]:
            if c["type"] == "SFXManager":
                c["soundSilder"] = "@soundSlider:Slider"
                c["musicSlider"] = "@musicSlider:Slider"
objects.append(obj("shop", "ShopController", [{
    "type": "ShopController", "shopData": "shop", "m_shopItemPrefab": "#templates/shop_cell",
    "m_shopItemHolder": "@shopPanel/grid", "shopScrollView": "@shopPanel/viewport:ScrollRect",
    "ShopHolder": "@shopPanel:CanvasGroup", "shopHolder": "@shopPanel:RectTransform", "easeType": "OutCubic"}]))
objects.append(canvas)
scene["objects"] = objects
write("scenes/SampleScene.json", scene)
print("screens written")
