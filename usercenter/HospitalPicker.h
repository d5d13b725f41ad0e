#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Json.h"

namespace paperlark {

// The browsing and search behaviour of the hospital and medical-school panel, without the views: the
// rows shown, the name of the province or city opened (CityName), the left button, the search field's
// placeholder and the right button's state. Rows are the reference queries' dictionaries; their kind
// is told by their keys. Every query runs on the reference database with the typed text bound.
class HospitalPicker {
public:
    enum class Mode { Hospital, University };
    // The doctor's profile words its placeholders its own way one level down and after the left button.
    enum class Wording { Forms, DoctorProfile };
    using Rows = std::vector<platform::Json>;

    explicit HospitalPicker(Mode mode, Wording wording = Wording::Forms) : mode_(mode), wording_(wording) {}
    Mode mode() const { return mode_; }

    // The label's prompt text, which counts as "nothing chosen".
    const char* prompt() const { return mode_ == Mode::Hospital ? "输入所在医院" : "输入就读医学院"; }
    const char* heading() const { return mode_ == Mode::Hospital ? "选择医院" : "选择医学院"; }

    // Opens the panel for the label's current text: the level it lies on, searched for that text.
    void open(const std::string& labelText);
    // The search field's text changed.
    void textChanged(const std::string& text);
    // A row was tapped: the chosen name, or nothing when the tap went one level down.
    std::optional<std::string> choose(std::size_t row);
    // The left button.
    void back();
    // The right button: the text for the label when the field holds text and the latest search found
    // nothing (the user names a place the database lacks); the panel's lists are cleared either way.
    std::optional<std::string> confirm(const std::string& searchText);

    const Rows& rows() const { return rows_; }
    const Rows& savedRows() const { return saved_; }
    const std::string& cityName() const { return cityName_; }
    bool leftButtonShown() const { return leftShown_; }
    const std::string& leftButtonTitle() const { return leftTitle_; }
    const std::string& placeholder() const { return placeholder_; }
    bool rightButtonSelected() const { return rightSelected_; }
    // The text the search field starts with.
    const std::string& initialSearchText() const { return initialText_; }
    std::string rowName(std::size_t row) const;

private:
    void list(Rows rows);
    void provinces();
    void showPlace(const std::string& name);
    // One level down, where the doctor's profile names the place without "的".
    void showLevel(const std::string& name);
    void hidePlace();
    // K: the first row shown, else the first row saved when the latest search started.
    const platform::Json* firstRow() const;
    void search(const std::string& text, const platform::Json& k);

    Mode mode_;
    Wording wording_;
    Rows rows_;
    Rows saved_;
    std::string cityName_;
    std::string leftTitle_;
    std::string placeholder_;
    std::string initialText_;
    bool leftShown_ = false;
    bool rightSelected_ = false;
};

}  // namespace paperlark
