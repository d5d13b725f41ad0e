/*
 * Gives the host tests a 320 by 568 root view with fixed frames, so that they can aim at plain
 * coordinates: the button covers y 40 to 84, the field 100 to 130 and the list 200 to 500. The
 * list shows 300 of its 3000 points, which leaves 2700 to scroll. make() builds the tree, since
 * the constructor is private, and a tap reaches the test through the public counter.
 */
#pragma once

#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

// A small window for the host tests: a button that counts its taps, a text field and a tall
// scroll view.
class HostTestWindow : public platform::View {
public:
    static std::shared_ptr<HostTestWindow> make() {
        std::shared_ptr<HostTestWindow> w(new HostTestWindow());
        w->button = platform::Button::create({20, 40, 120, 44});
        w->button->setBackgroundColor(platform::Color::blue());
        // The lambda holds a plain pointer because the window owns the button and the button its
        // handler: a shared pointer captured here would keep the window alive for good.
        w->button->addHandler(
            w, [raw = w.get()](platform::Control&) { ++raw->taps; }, platform::TouchUpInside);
        w->field = platform::TextField::create({20, 100, 280, 30});
        w->field->setBackgroundColor(platform::Color::white());
        w->scroll = platform::ScrollView::create({0, 200, 320, 300});
        w->scroll->setContentSize({320, 3000});
        w->scroll->setBackgroundColor(platform::Color::lightGray());
        w->addSubview(w->button);
        w->addSubview(w->field);
        w->addSubview(w->scroll);
        w->setBackgroundColor(platform::Color::white());
        return w;
    }
    bool isWindow() const override { return true; }
    std::string className() const override { return "Window"; }

    std::shared_ptr<platform::Button> button;
    std::shared_ptr<platform::TextField> field;
    std::shared_ptr<platform::ScrollView> scroll;
    int taps = 0;

private:
    HostTestWindow() : View(platform::Rect{0, 0, 320, 568}) {}
};
