#pragma once
// The shell's "open": hands a document or web address to the desktop's
// default handler. Windows reach it through this interface so tests can
// record the requests.
#include <cstdint>
#include <string>

namespace korv {

using WindowHandle = std::uintptr_t;

inline constexpr int SW_SHOWNORMAL = 1;

class Shell {
public:
    virtual ~Shell() = default;
    // Texts are 8-bit bytes in the locale's code page. Returns a value above
    // 32 when the request was handed on.
    virtual std::intptr_t ShellExecuteA(WindowHandle owner, const std::string& operation,
                                        const std::string& file, const std::string& parameters,
                                        const std::string& directory, int showCommand) = 0;
};

// The desktop's default handler through xdg-open: started as a process of its
// own with the address as its one argument (no shell in between) and never
// waited for. It serves the "open" verb only; parameters, directory and show
// command mean nothing to xdg-open, and it has no owner window.
class DesktopShell : public Shell {
public:
    std::intptr_t ShellExecuteA(WindowHandle owner, const std::string& operation, const std::string& file,
                                const std::string& parameters, const std::string& directory,
                                int showCommand) override;
};

} // namespace korv
