#pragma once
#include <stdexcept>

namespace korv {

// A setting the program cannot use; what() is the whole text to show the user.
class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace korv
