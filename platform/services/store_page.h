// The application store's page of the game: the interface and its local stand-in.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace services {

// A store client would replace the stand-in behind this interface and open the page of the
// application `appId` for the player to rate it.
class StorePage {
public:
    virtual ~StorePage() = default;
    virtual void Open(const std::string& appId) = 0;

    static StorePage& Installed();
    static void Install(std::unique_ptr<StorePage> service);
    static void Reset();
};

// There is no store behind it: a desktop has no page to open, so it only keeps what was
// asked for, and never starts a browser.
class LocalStorePage final : public StorePage {
public:
    void Open(const std::string& appId) override { opened_.push_back(appId); }
    const std::vector<std::string>& opened() const { return opened_; }

private:
    std::vector<std::string> opened_;
};

}  // namespace services
