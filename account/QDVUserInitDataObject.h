#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace paperlark {

// One entry of the specialty, job title, subject and degree wheels. Only top-level specialties carry
// childs (possibly empty); on every other entry childs is unset.
class QDVUserInitDataObject {
public:
    using Childs = std::vector<std::shared_ptr<QDVUserInitDataObject>>;

    static std::shared_ptr<QDVUserInitDataObject> init(std::int32_t tagid, std::string tagname);

    std::int32_t tagid() const { return tagid_; }
    void setTagid(std::int32_t tagid) { tagid_ = tagid; }
    const std::string& tagname() const { return tagname_; }
    void setTagname(std::string tagname) { tagname_ = std::move(tagname); }
    const std::optional<Childs>& childs() const { return childs_; }
    void setChilds(std::optional<Childs> childs) { childs_ = std::move(childs); }

private:
    QDVUserInitDataObject() = default;

    std::int32_t tagid_ = 0;
    std::string tagname_;
    std::optional<Childs> childs_;
};

}  // namespace paperlark
