/*
 * Fills and trims the start menu when it enters the scene, opens the licence text in the shared
 * text overlay and runs the quit. The menu only hides itself here; showing it is left to others.
 * Quitting is a coroutine that locks input, fades the picture out and then asks the tree to quit,
 * with quitting_ making sure that it runs once.
 */
#include "game/global/UI/StartMenu.hpp"

#include "engine/core/os.hpp"
#include "engine/core/project_settings.hpp"
#include "engine/gui/gui.hpp"
#include "engine/gui/label.hpp"
#include "engine/scene/scene_tree.hpp"
#include "game/global/Effects.hpp"
#include "game/global/GlobalNames.hpp"
#include "game/global/Helper.hpp"
#include "game/global/Music.hpp"
#include "game/global/UI/UI.hpp"

namespace game {

VREGISTER(License)

void License::bind(engine::ClassBuilder<License>& b) { b.field("license", &License::license); }

// The text is BBCode, which the overlay parses when it is activated. Adjacent literals join
// without a separator, so each notice has to carry its own "\n\n". Every License starts with a
// copy of it in its bound field, and changing that field leaves this text alone.
const std::string& License::default_text() {
    static const std::string text =
        "[center]Vessa[/center]\n"
        "A game by the Vessa team, made with its own engine and placeholder art, sounds and music "
        "generated at build time.\n\n"
        "[color=#7a2e6a]SDL2[/color]\nCopyright (C) 1997-2024 Sam Lantinga. zlib licence: this software is provided "
        "'as-is', "
        "without any express or implied warranty; permission is granted to anyone to use it for any purpose, "
        "including commercial applications, and to alter and redistribute it freely.\n\n"
        "[color=#7a2e6a]libepoxy[/color]\nCopyright (C) 2013-2014 Intel Corporation. MIT licence.\n\n"
        "[color=#7a2e6a]FreeType[/color]\nPortions of this software are copyright (C) The FreeType Project "
        "(www.freetype.org). "
        "All rights reserved. Used under the FreeType licence.\n\n"
        "[color=#7a2e6a]libsndfile[/color]\nCopyright (C) 1999-2023 Erik de Castro Lopo and others. GNU LGPL 2.1 or "
        "later.\n\n"
        "[color=#7a2e6a]libogg and libvorbis[/color]\nCopyright (C) Xiph.Org Foundation. BSD licence.\n\n"
        "[color=#7a2e6a]Box2D[/color]\nCopyright (c) Erin Catto. MIT licence.\n\n"
        "[color=#7a2e6a]Clipper[/color]\nCopyright (C) Angus Johnson. Boost Software Licence 1.0.\n\n"
        "[color=#7a2e6a]nlohmann-json[/color]\nCopyright (c) 2013-2022 Niels Lohmann. MIT licence.\n\n"
        "[color=#7a2e6a]libsodium[/color]\nCopyright (c) 2013-2024 Frank Denis. ISC licence.\n\n"
        "[color=#7a2e6a]libcurl[/color]\nCopyright (c) 1996-2024 Daniel Stenberg and many contributors. curl licence "
        "(MIT-like).\n\n"
        "[color=#7a2e6a]stb_image and stb_image_write[/color]\nBy Sean Barrett. Public domain (or MIT licence).\n\n"
        "[color=#7a2e6a]DejaVu fonts[/color]\nBitstream Vera fonts copyright (c) 2003 Bitstream, Inc.; DejaVu changes "
        "are in the "
        "public domain. Bitstream Vera font licence.\n\n"
        "[color=#7a2e6a]WenQuanYi Micro Hei[/color]\nCopyright (c) 2007 WenQuanYi Board of Trustees and others. Apache "
        "2.0 or GPL 3 "
        "with font embedding exception.";
    return text;
}

VREGISTER(StartMenu)

void StartMenu::bind(engine::ClassBuilder<StartMenu>& b) {
    b.method("_on_Tesk_pressed", &StartMenu::_on_Tesk_pressed);
    b.method("_on_Quit_pressed", &StartMenu::_on_Quit_pressed);
}

// Every node is looked up leniently, so a menu scene without a version label still works.
void StartMenu::_ready() {
    if (auto* version = get_node_as<engine::Label>("Menu/Version"))
        version->set_text("build " + engine::ProjectSettings::get_version());
    hide();
    set_position({0, 0});
    // The console's menu has no Exit; it goes before the focus chain is made, so the chain
    // ends at Tesk.
    if (engine::os::get_name() == names::OS_CONSOLE)
        if (engine::Node* exit = get_node_or_null("Menu/Exit")) exit->free();
    Helper::set_focus_neighbours(get_node_or_null("Menu"));
}

// The button gives up the focus before the overlay opens and is passed along as the caller, so
// that the overlay can hand the focus back on closing. The 0 is the overlay's REGULAR type.
void StartMenu::_on_Tesk_pressed() {
    auto* tesk = get_node_as<License>("Menu/Tesk");
    if (!tesk) return;
    tesk->release_focus();
    UI* ui = UI::try_get();
    engine::Node* overlay = ui ? ui->TextOverlay() : nullptr;
    if (overlay && overlay->has_method("activate")) overlay->call("activate", tesk->license, tesk, int64_t(0));
}

// A second press while the fade runs is ignored; otherwise two sequences would both wait and both
// quit.
void StartMenu::_on_Quit_pressed() {
    if (quitting_) return;
    start(quit_sequence());
}

engine::Task<void> StartMenu::quit_sequence() {
    quitting_ = true;
    engine::SceneTree* tree = get_tree();
    // Input is not switched on again, since the sequence has no way back. It goes off before the
    // fade so that no other button can act during it.
    engine::Gui::of(tree)->set_disable_input(true);
    if (UI* ui = UI::try_get()) ui->deactivate_ui();
    if (Music* music = Music::try_get()) music->music_stop();
    // Without the effects node there is nothing to wait for, and the quit follows in the same
    // frame.
    if (Effects* fx = Effects::try_get()) {
        fx->transition_in(Effects::SLOW);
        co_await engine::wait_signal(fx, Effects::TRANSITION_IN_FINISHED);
    }
    // At the end of the frame, so that whatever else this frame does is done.
    defer([tree] { tree->quit(0); });
}

}  // namespace game
