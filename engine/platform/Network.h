#pragma once
// Whether the game server can be reached: one is configured and the last connection to it did not fail.
namespace engine {

class Network {
public:
    Network() = delete;

    static bool IsReachable() { return serverConfigured_ && !lastConnectionFailed_; }
    static void SetServerConfigured(bool configured) { serverConfigured_ = configured; }
    // The game-server client reports each connection's outcome here.
    static void SetLastConnectionFailed(bool failed) { lastConnectionFailed_ = failed; }

private:
    static inline bool serverConfigured_ = false;
    static inline bool lastConnectionFailed_ = false;
};

} // namespace engine
