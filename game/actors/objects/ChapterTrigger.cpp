/*
 * Shows a chapter's title card under soft pause and then records the chapter in the save. Entering
 * the area looks up the chapter's row, checks its ability and starts the title_card task, which
 * frees the trigger at its end. The saved key keeps the card from returning on later visits.
 */
#include "game/actors/objects/ChapterTrigger.hpp"

#include "engine/canvas/canvas_item.hpp"
#include "engine/core/log.hpp"
#include "engine/gui/label.hpp"
#include "engine/text/translation_server.hpp"
#include "game/global/Effects.hpp"
#include "game/global/Helper.hpp"
#include "game/global/Save.hpp"

namespace game {

VREGISTER(ChapterTrigger)

namespace {
struct Chapter {
    const char* chapter;
    const char* ability;  // empty: none needed
    const char* title;
};
constexpr Chapter CHAPTERS[] = {
    {"FRST", "", "CHAPTER_TITLE_FOREST"},
    {"MNT", "BONEROOT", "CHAPTER_TITLE_MOUNTAIN"},
    {"ISL", "COPPERFEATHER", "CHAPTER_TITLE_ISLANDS"},
    {"CR", "BANSHEESTREAK", "CHAPTER_TITLE_CORE"},
    {"EPILOGUE", "", "CHAPTER_TITLE_EPILOGUE"},
};

// Without a save this is an empty dictionary: no chapter counts as recorded, and chapters that
// need an ability stay silent.
engine::Dictionary section(const char* name) {
    Save* save = Save::try_get();
    return save ? save->SAVEDATA.get(name, engine::Dictionary()).to_dictionary() : engine::Dictionary();
}
}  // namespace

void ChapterTrigger::bind(engine::ClassBuilder<ChapterTrigger>& b) { b.field("chapter", &ChapterTrigger::chapter); }

bool ChapterTrigger::is_recorded() const { return section("quests").has(save_key()); }

void ChapterTrigger::self_ready() {
    AreaTrigger::self_ready();
    if (auto* label = dynamic_cast<engine::CanvasItem*>(get_node_or_null(LABEL))) label->set_visible(false);
    if (is_recorded()) queue_free();
}

void ChapterTrigger::_on_Trigger_body_entered(engine::Node* body) {
    (void)body;
    // The save is asked again here because the chapter may have been recorded after this trigger
    // became ready.
    if (showing_ || is_recorded()) return;
    const Chapter* row = nullptr;
    for (const Chapter& c : CHAPTERS)
        if (chapter == c.chapter) row = &c;
    if (!row) {
        engine::log::error("ChapterTrigger " + get_name() + ": unknown chapter \"" + chapter +
                           "\" (FRST, MNT, ISL, CR or EPILOGUE)");
        return;
    }
    // An empty ability name skips the check. MNT without BONEROOT returns before showing_ is set,
    // so a later entry can still show the card.
    if (*row->ability && !section("abilities").has(row->ability)) return;
    showing_ = true;
    start(title_card(engine::TranslationServer::tr(row->title)));
}

engine::Task<void> ChapterTrigger::title_card(std::string text) {
    Helper::debug_output("enter chapter " + chapter, 2);
    Effects* fx = Effects::try_get();
    if (fx) {
        fx->set_softpause(true);
        fx->show_borders(true);
        fx->show_painting(true);
    }
    if (auto* label = dynamic_cast<engine::Label*>(get_node_or_null(LABEL))) {
        label->set_text(text);
        label->set_visible(true);
    }
    co_await engine::wait_seconds(WAIT_TIME);
    if (fx) {
        fx->show_painting(false);
        fx->set_softpause(false);
        fx->show_borders(false);
    }
    // Recorded only after the card has been shown; if the game ends during the wait, the card
    // shows again next time.
    if (Save* save = Save::try_get()) {
        // Adds the key to the section as it stands now, so the other quests in it are kept.
        engine::Dictionary quests = section("quests");
        quests.set(save_key(), true);
        save->SAVEDATA.set("quests", quests);
        save->save();
    }
    queue_free();
}

}  // namespace game
