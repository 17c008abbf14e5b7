#include "game/global/UI/UITypes.hpp"

#include "game/global/UI/DFSMarker.hpp"
#include "game/global/UI/DFS_Eyeball.hpp"
#include "game/global/UI/UI.hpp"

namespace game {

void register_ui_types() {
    UI::static_class_info();
    DFSMarker::static_class_info();
    DFS_Eyeball::static_class_info();
}

}  // namespace game
