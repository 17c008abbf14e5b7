// The cost of one line change of a dialog, as the player makes it: the "ui_accept" release
// closes the shown bubble, a new one is instanced and, over the frames its layout waits for,
// laid out with a waving line holding two prompt icons and drawn. The whole game runs headless
// (null render and audio devices) with every singleton and the whole UI scene in the tree.
//
// Prints dialog_line_ms (the mean wall time of one change, its frames included, over 1000
// changes between two lines after a warm-up of 50) and dialog_bubbles_alive (bubbles still in
// the tree at the end: the shown one, and at most one closing).
#include <chrono>
#include <cstdio>
#include <string>

#include "bench/support/game_bench.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_event.hpp"
#include "game/global/UI/SpeechBubble.hpp"
#include "game/global/UI/SpeechControl.hpp"
#include "game/global/UI/UI.hpp"

namespace {

constexpr int WARM_UP = 50;
constexpr int CHANGES = 1000;
constexpr int FRAMES_PER_CHANGE = 3;  // the bubble's two layout waits and the frame it opens in

int bubbles_alive(game::SpeechControl* speech) {
    int n = 0;
    for (int i = 0; i < speech->get_child_count(); ++i)
        if (dynamic_cast<game::SPEECH_BUBBLE*>(speech->get_child(i))) ++n;
    return n;
}

}  // namespace

int main() {
    GameBench bench("dialog_bench");
    {
        std::string csv = "key,en\nBENCH_DIALOG,\"";
        for (int i = 0; i < WARM_UP + CHANGES + 2; ++i)
            csv += (i % 2 ? "Another line with [ui_accept] and [dash] to press\n"
                          : "A waving line: press [ui_accept] or [interact] to go on\n");
        csv += "\"\n";
        bench.write_data("translations/bench.csv", csv);
    }
    int result = 0;
    {
        if (!bench.start()) return 3;
        engine::Engine& eng = bench.eng();
        bench.set_scene<engine::Node>();
        game::UI* ui = game::UI::try_get();
        auto* speech = ui ? dynamic_cast<game::SpeechControl*>(ui->Speech()) : nullptr;
        if (!speech) {
            std::fprintf(stderr, "dialog_bench: no dialog control\n");
            return 4;
        }
        bench.wait_for_music_cache();  // not the dialog's to pay
        eng.step(engine::Engine::TICK);
        speech->start_dialog("BENCH_DIALOG", nullptr, {150, 80});
        auto change = [&] {
            engine::Input::get().parse_input_event(engine::InputEventAction::make("ui_accept", false));
            for (int f = 0; f < FRAMES_PER_CHANGE; ++f) eng.step(engine::Engine::TICK);
        };
        for (int i = 0; i < WARM_UP; ++i) change();
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < CHANGES; ++i) change();
        const auto t1 = std::chrono::steady_clock::now();
        const double ms = std::chrono::duration<double, std::milli>(t1 - t0).count() / CHANGES;
        std::printf("dialog_line_ms %.4f\n", ms);
        std::printf("dialog_bubbles_alive %d\n", bubbles_alive(speech));
        if (speech->current_text_line != WARM_UP + CHANGES) {
            std::fprintf(stderr, "dialog_bench: the dialog is at line %d, not %d\n", speech->current_text_line,
                         WARM_UP + CHANGES);
            result = 5;
        }
    }
    return result;
}
