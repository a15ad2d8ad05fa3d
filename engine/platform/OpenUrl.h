#pragma once
// Opening a web address in the system browser (privacy policy, store and social pages). Only http and https
// addresses made of URL characters are accepted, and the address reaches the opener program as one argument,
// never through a shell.
#include <functional>
#include <string>
#include <string_view>

namespace engine {

// True for an absolute http(s) address with a host and only the characters RFC 3986 allows.
bool IsOpenableUrl(std::string_view url);

// Checks the address and hands it to the launcher. False (with a log line) when it is refused or could not be
// started; the browser's own success is not waited for.
bool OpenUrl(std::string_view url);

// The program given the address: "xdg-open" by default ("open" on macOS). Looked up in PATH.
void SetUrlOpenerProgram(std::string program);
const std::string& UrlOpenerProgram();

// Replaces the launch (a port hands the address to its platform; tests record it). Empty restores the
// default.
using UrlLauncher = std::function<bool(const std::string& url)>;
void SetUrlLauncher(UrlLauncher launcher);

} // namespace engine
