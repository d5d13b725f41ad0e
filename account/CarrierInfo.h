#pragma once

#include <optional>
#include <string>

namespace paperlark {

// The device's cellular provider. This device has no radio, so there is no provider unless a test
// sets one. A provider may have no carrier name.
class CarrierInfo {
public:
    struct Provider {
        std::optional<std::string> carrierName;
    };

    static std::optional<Provider> provider();
    static void setProvider(std::optional<Provider> provider);

    // The recorder's carrier text: the name, "(null)" for a provider without one, "NotNetWork" without
    // a provider.
    static std::string recorderText();
    // The upload's carrier text: the name, or "NotNetWork" without a provider or a name.
    static std::string uploadText();
    // The reachability monitor's network type: "WIFI", "WWAN" or "NOTConnect".
    static std::string netType();
};

}  // namespace paperlark
