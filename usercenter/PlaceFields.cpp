/*
 * Links form fields to the place panel: a touched field is matched by its view, its key selects
 * the stored settings, and the panel's choice is written back into the field.
 */
#include "usercenter/PlaceFields.h"

#include "core/views/ViewDisplay.h"
#include "platform/ui/TextField.h"
#include "usercenter/HospitalSelectView.h"

namespace paperlark {

void PlaceFields::setPlaceField(std::string key, HospitalPicker::Mode mode, bool greyOwn,
                                HospitalPicker::Wording wording) {
    placeFields_.push_back({std::move(key), mode, greyOwn, wording});
}

bool PlaceFields::opensPanel(const platform::TextField& field) {
    for (const auto& place : placeFields_) {
        if (form_.fieldView(place.key).get() == &field) {
            openPlacePanel(place.key);
            return true;
        }
    }
    return false;
}

void PlaceFields::openPlacePanel(const std::string& key) {
    // Points into placeFields_, so putAwayInput_ must not register further fields. If a key was
    // registered twice, the later settings apply.
    const PlaceField* place = nullptr;
    for (const auto& each : placeFields_)
        if (each.key == key) place = &each;
    if (!place) return;
    if (putAwayInput_) putAwayInput_();
    // Held weakly so the panel's callback does not keep the form alive; a choice made after the
    // form is gone changes nothing.
    std::weak_ptr<FormScreen> weak = std::static_pointer_cast<FormScreen>(form_.shared_from_this());
    placePanel_ = HospitalSelectView::open(
        place->mode, ViewDisplay::of(*form_.context()).screenSize(), form_.value(key),
        [weak, key](const std::string& chosen) {
            if (auto form = weak.lock()) {
                if (auto field = form->fieldView(key)) field->setText(chosen);
            }
        },
        place->greyOwn, place->wording);
    placePanel_->show();
}

void PlaceFields::closePlacePanel() {
    // The pointer is kept after a panel closes, so this may also run on one already dismissed.
    if (placePanel_) placePanel_->removeFromSuperview();
}

}  // namespace paperlark
