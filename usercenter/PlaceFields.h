#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/screens/FormScreen.h"
#include "usercenter/HospitalPicker.h"

namespace paperlark {

class HospitalSelectView;

// A form's fields whose place is chosen in the hospital or school panel rather than typed: touching
// such a field opens the panel over the screen, and the field takes the place chosen.
class PlaceFields {
public:
    // putAwayInput puts the form's keyboard and open wheel away before the panel opens.
    PlaceFields(FormScreen& form, std::function<void()> putAwayInput)
        : form_(form), putAwayInput_(std::move(putAwayInput)) {}

    // The field of key is chosen in the panel of mode; greyOwn: the panel draws a row named as the
    // field's text grey.
    void setPlaceField(std::string key, HospitalPicker::Mode mode, bool greyOwn = true,
                       HospitalPicker::Wording wording = HospitalPicker::Wording::Forms);
    // The form's field began to be touched: a place field opens its panel (true: no keyboard for it).
    bool opensPanel(const platform::TextField& field);
    // Opens the panel of the place field of key over the screen, the keyboard and an open wheel put
    // away; the field takes the place chosen.
    void openPlacePanel(const std::string& key);
    // Takes an open place panel away.
    void closePlacePanel();

private:
    struct PlaceField {
        std::string key;
        HospitalPicker::Mode mode;
        bool greyOwn;
        HospitalPicker::Wording wording;
    };

    FormScreen& form_;
    std::function<void()> putAwayInput_;
    std::vector<PlaceField> placeFields_;
    std::shared_ptr<HospitalSelectView> placePanel_;
};

}  // namespace paperlark
