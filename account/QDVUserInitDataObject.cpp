/*
 * Builds a wheel entry holding an id and a name; its childs stay unset until setChilds is called.
 */
#include "account/QDVUserInitDataObject.h"

namespace paperlark {

std::shared_ptr<QDVUserInitDataObject> QDVUserInitDataObject::init(std::int32_t tagid, std::string tagname) {
    auto node = std::shared_ptr<QDVUserInitDataObject>(new QDVUserInitDataObject());
    node->tagid_ = tagid;
    node->tagname_ = std::move(tagname);
    return node;
}

}  // namespace paperlark
