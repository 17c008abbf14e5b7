/*
 * Calls static_class_info() on the interface classes one after another and drops the results, so
 * the calls count only for what they do on the way. A new interface class needs its own line in
 * the function.
 */
#include "game/global/UI/UITypes.hpp"

#include "game/global/UI/DFSMarker.hpp"
#include "game/global/UI/DFS_Eyeball.hpp"
#include "game/global/UI/FeedbackTracker.hpp"
#include "game/global/UI/PauseMenu.hpp"
#include "game/global/UI/SaveMenu.hpp"
#include "game/global/UI/SaveNode.hpp"
#include "game/global/UI/SpeechBubble.hpp"
#include "game/global/UI/SpeechControl.hpp"
#include "game/global/UI/StartMenu.hpp"
#include "game/global/UI/TextOverlay.hpp"
#include "game/global/UI/UI.hpp"
#include "game/global/UI/WheelScroll.hpp"

namespace game {

// License and DebugHint have no header named after them in the list above; they come in through
// the other includes.
void register_ui_types() {
    UI::static_class_info();
    DFSMarker::static_class_info();
    DFS_Eyeball::static_class_info();
    StartMenu::static_class_info();
    License::static_class_info();
    SaveMenu::static_class_info();
    SaveNode::static_class_info();
    PauseMenu::static_class_info();
    WheelScroll::static_class_info();
    SpeechControl::static_class_info();
    SPEECH_BUBBLE::static_class_info();
    TEXT_OVERLAY::static_class_info();
    FeedbackTracker::static_class_info();
    DebugHint::static_class_info();
}

}  // namespace game
