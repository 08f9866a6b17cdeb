"""The planted faults of tools/mutants.sh, written out as patches (tests/mutants/NAME.patch).

Each entry: name, what a player would notice, the source file, the exact text replaced and its
replacement. Run again when a patch no longer applies (the code around it moved):

    python3 tests/mutants/plant.py
"""
import difflib, os, sys
root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
M = [
 ("wrong-branch", "the story takes the option the player did not choose",
  "game/scenario/SinarioLayer.cpp",
  "    dispatchIntEvent(kEventStageChange, getSelectTarget(option));",
  "    dispatchIntEvent(kEventStageChange, getSelectTarget(3 - option));"),
 ("doubled-reward", "every item gives twice the chapter's experience",
  "game/home/GameScene.cpp",
  "    addExp(rm->getSceneExp(rm->getSceneNumber()));",
  "    addExp(2 * rm->getSceneExp(rm->getSceneNumber()));"),
 ("lost-reward", "a sent tweet does not make the item recovery ready",
  "game/home/GameScene.cpp",
  "    LocalNotificationManager::getInstance()->showTweetRecovery();\n    rm->setRecoveryTime(now);",
  "    LocalNotificationManager::getInstance()->showTweetRecovery();"),
 ("lost-item", "a collected item is not counted",
  "game/home/GameScene.cpp",
  "    rm->setItemCount(count + 1);",
  "    rm->setItemCount(count);"),
 ("skipped-page", "after a popup page the story skips the row that follows",
  "game/scenario/SinarioLayer.cpp",
  "    _modalOpening = false;\n    saveIndex(stage, index);",
  "    _modalOpening = false;\n    if (_pageMode == kPagePopup && !backgroundChanged) ++index;\n    saveIndex(stage, index);"),
 ("repeated-page", "a text-box page is not saved as read and comes again",
  "game/scenario/SinarioLayer.cpp",
  "    _modalOpening = false;\n    saveIndex(stage, index);",
  "    _modalOpening = false;\n    saveIndex(stage, _pageMode == kPageTextBox ? index - 1 : index);"),
 ("wrong-ending", "the ending screen shows the next ending's picture",
  "game/scenario/SinarioLayer.cpp",
  "        if (auto* layer = create_func<EndingLayer>::create(nextStage)) addChild(layer);",
  "        if (auto* layer = create_func<EndingLayer>::create(kEndings[(ending + 1) % 4])) addChild(layer);"),
 ("reward-twice", "a repeated or unasked share report grants the tweet reward again",
  "game/home/GameScene.cpp",
  "    if (!SnsManager::getInstance()->takeFinishedShare()) {",
  "    if (!SnsManager::getInstance()->takeFinishedShare() && false) {"),
 ("timer-not-reset", "a collected item's slot keeps its old ready time (the item comes straight back)",
  "game/home/ItemSprite.cpp",
  "        rm->setItemResultTime(_slot, GameManager::getInstance()->nowTimeSec() + rm->getItemTime());",
  "        (void)rm;"),
 ("recovery-not-reset", "the item recovery does not start its wait after use",
  "game/home/GameScene.cpp",
  "    rm->setRecoveryTime(now + rm->getRecoveySec());",
  "    rm->setRecoveryTime(now);"),
 ("experience-not-saved", "the experience of a collection is shown but not saved",
  "game/home/GameScene.cpp",
  "    rm->setExp(exp);",
  "    (void)rm;"),
 ("chapter-not-cleared", "a chapter change does not mark the chapter left as cleared",
  "game/home/GameScene.cpp",
  "    rm->onSceneClear(old);",
  "    (void)old;"),
 ("picture-not-unlocked", "an illustration's picture-book entry is not unlocked",
  "game/scenario/SinarioLayer.cpp",
  "        ResoucesManager::getInstance()->setPictureFlag(SinarioRow::numberAt(text, 14), true);",
  "        (void)SinarioRow::numberAt(text, 14);"),
 ("gauge-behind", "the gauge shows the experience one item behind",
  "game/home/GameScene.cpp",
  "    if (auto* status = dynamic_cast<StatusLayer*>(getChildByTag(kTagStatus))) status->updateExp(exp, max);",
  "    if (auto* status = dynamic_cast<StatusLayer*>(getChildByTag(kTagStatus))) status->updateExp(std::max(0, exp - rm->getSceneExp(rm->getSceneNumber())), max);"),
 ("tweet-button-stuck", "the tweet button looks ready while its timer runs",
  "game/home/GameScene.cpp",
  "    if (buttons != nullptr) buttons->enableButton(GameButtonLayer::kTagTweet, tweetReady);",
  "    if (buttons != nullptr) buttons->enableButton(GameButtonLayer::kTagTweet, true);"),
 ("item-late", "an item comes on screen half a minute after its slot is ready",
  "game/home/ItemSprite.cpp",
  "        if (now > ResoucesManager::getInstance()->getItemResultTime(_slot)) {",
  "        if (now > ResoucesManager::getInstance()->getItemResultTime(_slot) + 30) {"),
 ("step-not-durable", "a step of several writes is rolled back on disk while the game goes on with it (lost at the next launch)",
  "engine/storage/StoreFile.cpp",
  '    if (ok && !single) ok = sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;',
  '    if (ok && !single) ok = sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr) == SQLITE_OK;'),
]
out = os.path.join(root, 'tests/mutants')
for name, what, path, old, new in M:
    src = open(os.path.join(root, path)).read()
    if src.count(old) != 1:
        sys.exit('%s: the text to replace is found %d times in %s' % (name, src.count(old), path))
    mod = src.replace(old, new)
    diff = difflib.unified_diff(src.splitlines(True), mod.splitlines(True), 'a/' + path, 'b/' + path, n=3)
    with open(os.path.join(out, name + '.patch'), 'w') as f:
        f.write('Planted fault: ' + what + '.\n\n')
        f.writelines(diff)
print('%d patches written to %s' % (len(M), out))
