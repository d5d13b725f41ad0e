/*
 * Serves the account's profile, its mobile and email binding, and the specialties chosen by a user
 * or a device. Most handlers go through forUser, which hands them the account id and key; the two
 * device calls work from the session key directly. Profile fields and device choices live in
 * UserAccounts, while users' choices sit in an Interests object shared by two handlers and last
 * only as long as they do. Both kinds of choice are checked against, and shown through, the same
 * table of groups. The device save wraps a handler registered before it, so the order of
 * installation matters.
 */
#include "stand-in/servlets/ProfileServlet.h"

#include "stand-in/Catalog.h"
#include "stand-in/SampleText.h"
#include "stand-in/servlets/AccountRules.h"
#include "stand-in/servlets/AccountServlet.h"
#include "stand-in/servlets/Paths.h"
#include "stand-in/servlets/SpecialtyServlet.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <set>
#include <vector>

namespace standin {

using nlohmann::json;

namespace {

using namespace accountrules;

using Accounts = std::shared_ptr<UserAccounts>;
using Ids = std::vector<long long>;

// The chosen ids per user (a device's own choice is kept with the device: UserAccounts).
class Interests {
public:
    Ids ofUser(long long id) const {
        std::lock_guard lock(mutex_);
        auto it = users_.find(id);
        // A user who has never chosen gets an empty list, and the lookup adds no entry.
        return it == users_.end() ? Ids{} : it->second;
    }
    void setUser(long long id, Ids ids) {
        std::lock_guard lock(mutex_);
        users_[id] = std::move(ids);
    }

private:
    mutable std::mutex mutex_;
    std::map<long long, Ids> users_;
};

bool isEmail(const std::string& text) {
    const auto at = text.find('@');
    return at != std::string::npos && at > 0 && text.find('.', at) != std::string::npos && text.back() != '.';
}

// Another account already holds value verified in field.
bool heldByAnother(const UserAccounts& accounts, long long id, const std::string& value, const char* verified) {
    const auto owner = accounts.find(value);
    // Binding a value the account already holds itself is allowed, and so is one that its other
    // holder has not verified.
    return owner && *owner != id && accounts.account(*owner)[verified] == 1;
}

// The checks run in order: format, password, other holders, then the code sent to the mobile. The
// first refusal ends the call with the account unchanged; the number and its verified flag are set
// together only at the end.
Reply tieMobile(UserAccounts& accounts, AccountPost& post, const Request& request, long long id) {
    const std::string mobile = request.param("Mobile");
    if (!isMobile(mobile)) return Reply::failure("请输入正确的手机号");
    if (!accounts.checkPassword(id, request.param("UserPassword"))) return Reply::failure("密码错误");
    if (heldByAnother(accounts, id, mobile, "authenticatemobile")) return Reply::failure("该手机号已被其他账号绑定");
    if (auto refusal = refusedCode(post, mobile, request)) return *refusal;
    accounts.update(id, {{"mobile", mobile}, {"authenticatemobile", 1}});
    return Reply::success({{"reason", "手机号绑定成功"}});
}

Reply tieEmail(UserAccounts& accounts, const Request& request, long long id) {
    const std::string email = request.param("Email");
    if (!isEmail(email)) return Reply::failure("邮箱格式不正确");
    if (!accounts.checkPassword(id, request.param("UserPassword"))) return Reply::failure("密码错误");
    if (heldByAnother(accounts, id, email, "authenticateemail")) return Reply::failure("该邮箱已被其他账号绑定");
    accounts.update(id, {{"email", email}, {"authenticateemail", 1}});
    return Reply::success({{"reason", "邮箱绑定成功"}});
}

// The profile; "Mobile" and "Email" are ignored: they change only through binding.
Reply updateProfile(UserAccounts& accounts, const Request& request, long long id, const std::string& key) {
    const long long type = request.intParam("UserType", 0);
    if (type != 100 && type != 200) return Reply::failure("请选择身份");
    // Values gather here and reach the account in one update at the end, so a refusal halfway
    // leaves the stored profile as it was.
    json fields = {{"usertype", type}, {"status", 1}};
    // A missing name keeps the stored one, while a name sent empty is refused.
    if (request.params.count("TrueName")) {
        if (request.param("TrueName").empty()) return Reply::failure("请输入姓名");
        fields["truename"] = request.param("TrueName");
    }
    // Type 200 must send hospital, speciality and position, the last two above 0, since a missing
    // number reads as 0. Type 100 must send a university instead, and any hospital fields it sends
    // are not stored.
    if (type == 200) {
        const std::string hospital = request.param("Hospital");
        if (hospital.empty()) return Reply::failure("请输入所在医院");
        if (request.intParam("MediacalSpeciality", 0) <= 0) return Reply::failure("请选择科室");
        if (request.intParam("Position", 0) <= 0) return Reply::failure("请选择职称");
        fields["hospital"] = hospital;
        fields["mediacalspeciality"] = request.intParam("MediacalSpeciality", 0);
        fields["position"] = request.intParam("Position", 0);
    } else if (request.param("University").empty()) {
        return Reply::failure("请输入就读医学院");
    }
    // Optional for type 200, where an empty text overwrites the stored university; for type 100 it
    // has already been found non-empty.
    if (request.params.count("University")) fields["university"] = request.param("University");
    if (request.params.count("UniversitySpeciality"))
        fields["universityspeciality"] = request.intParam("UniversitySpeciality", 0);
    if (request.params.count("Degree")) fields["degree"] = request.intParam("Degree", 0);
    accounts.update(id, fields);
    return Reply::success(userWithKey(accounts, id, key));
}

// Works on a copy, so the shared table never carries one user's marks. Each item gets `isChecked`,
// true or false, and chosen ids that are not in the table are passed over.
json groupsWith(const Ids& chosen) {
    json out = ProfileServlet::groups();
    for (auto& group : out)
        for (auto& item : group["specialties"])
            item["isChecked"] = std::find(chosen.begin(), chosen.end(), item["id"].get<long long>()) != chosen.end();
    return out;
}

// The ids of a comma list, or nothing when one is not offered.
std::optional<Ids> offeredIds(const std::string& list) {
    // One bad entry rejects the whole list. A list without entries gives an empty result, which
    // callers can tell from nothing.
    std::set<long long> offered;
    for (const auto& group : ProfileServlet::groups())
        for (const auto& item : group["specialties"]) offered.insert(item["id"].get<long long>());
    Ids out;
    for (const auto& text : SpecialtyServlet::ids(list)) {
        long long id = 0;
        try {
            std::size_t used = 0;
            id = std::stoll(text, &used);
            // stoll stops at the first character it cannot read: for "301x" it uses 3 of 4
            // characters, so the text is refused. Text without a number, or one too large, throws
            // and ends the same way.
            if (used != text.size()) return std::nullopt;
        } catch (...) {
            return std::nullopt;
        }
        if (!offered.count(id)) return std::nullopt;
        out.push_back(id);
    }
    return out;
}

}  // namespace

const json& ProfileServlet::groups() {
    // Built once, on first use, and shared by all later calls.
    static const json made = [] {
        const auto& names = SampleText::specialtyNames();
        // Takes the names from `from` up to but not including `to`, stopping early if there are
        // fewer. An id is the first specialty id plus the name's index, so items(6, 8) gives first
        // + 6 and first + 7; reordering the names would change which specialty a saved id means.
        auto items = [&](std::size_t from, std::size_t to) {
            json list = json::array();
            for (std::size_t i = from; i < to && i < names.size(); ++i)
                list.push_back(
                    {{"id", Catalog::kFirstSpecialtyId + static_cast<long long>(i)}, {"specialtyName", names[i]}});
            return list;
        };
        return json::array({{{"medialName", "内科"}, {"specialties", items(0, 6)}},
                            {{"medialName", "外科"}, {"specialties", items(6, 8)}},
                            {{"medialName", "妇产科与儿科"}, {"specialties", items(8, 10)}},
                            {{"medialName", "其他临床科室"}, {"specialties", items(10, 15)}},
                            {{"medialName", "护理"}, {"specialties", items(15, 16)}}});
    }();
    return made;
}

void ProfileServlet::install(Server& server, const std::shared_ptr<UserAccounts>& accounts,
                             const std::shared_ptr<AccountPost>& post) {
    const std::string user = paths::kUserNew;
    auto interests = std::make_shared<Interests>();
    // The doctor account starts with these two choices until its first save replaces them.
    interests->setUser(UserAccounts::kDoctorId, {301, 302});

    server.handle(user, "TieMobile2",
                  forUser(accounts, [accounts, post](const Request& r, long long id, const std::string&) {
                      return tieMobile(*accounts, *post, r, id);
                  }));
    server.handle(user, "TieEmail2", forUser(accounts, [accounts](const Request& r, long long id, const std::string&) {
                      return tieEmail(*accounts, r, id);
                  }));
    server.handle(user, "getUserInfo",
                  forUser(accounts, [accounts](const Request&, long long id, const std::string& key) {
                      return Reply::success(userWithKey(*accounts, id, key));
                  }));
    server.handle(user, "UpdateUserInfo",
                  forUser(accounts, [accounts](const Request& r, long long id, const std::string& key) {
                      return updateProfile(*accounts, r, id, key);
                  }));
    server.handle(user, "GetSpecialtys",
                  forUser(accounts, [interests](const Request&, long long id, const std::string&) {
                      return Reply::success(groupsWith(interests->ofUser(id)));
                  }));
    server.handle(user, "dodefineSpeciality",
                  forUser(accounts, [interests](const Request& r, long long id, const std::string&) {
                      const auto ids = offeredIds(r.param("Specialty"));
                      // No value means some id was unreadable or not offered; an empty list means
                      // nothing was chosen. Each has its own message, and neither touches the
                      // earlier choice.
                      if (!ids) return Reply::failure("专科不存在");
                      if (ids->empty()) return Reply::failure("请至少选择一个感兴趣的专科");
                      interests->setUser(id, *ids);
                      return Reply::success({{"reason", "保存成功"}});
                  }));
    server.handle(user, "GetSpecialtyByDeviceID", [accounts](const Request& r) {
        const unsigned long long device = accounts->deviceOf(r.param("sessionKey"));
        // Device 0 stands for a key without a device.
        if (device == 0) return Reply::failure(kUnknownKey);
        return Reply::success(groupsWith(accounts->chosenOnDevice(device)));
    });
    // The device save keeps its own checks (installed before this servlet); an accepted one is
    // remembered for the device, whichever of its keys it came with. A key the service never issued
    // (none, "null") or has retired files nothing.
    auto earlier = server.handler(user, "SaveSpecialtyByDeviceID");
    // `earlier` has to be fetched before this registration reuses its name, or the lookup could
    // return this wrapper and call itself.
    server.handle(user, "SaveSpecialtyByDeviceID", [accounts, earlier](const Request& r) {
        if (!accounts->knows(r.param("sessionKey"))) return Reply::failure(kUnknownKey);
        Reply reply = earlier ? earlier(r) : Reply::success({{"reason", "保存成功"}});
        // With exceptions off, a body that is not JSON parses to a discarded value, which is no
        // object and so counts as not accepted.
        const json body = json::parse(reply.body, nullptr, false);
        const bool accepted =
            body.is_object() && body.contains("resultObj") && body["resultObj"].value("result", false);
        const unsigned long long device = accounts->deviceOf(r.param("sessionKey"));
        // The choice is filed only if the earlier handler accepted it, the key has a device and
        // every id is offered. Otherwise the earlier reply still goes back unchanged.
        if (const auto ids = offeredIds(r.param("idArr")); accepted && device != 0 && ids)
            accounts->setChosenOnDevice(device, *ids);
        return reply;
    });
}

}  // namespace standin
