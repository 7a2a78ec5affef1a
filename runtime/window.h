// The window that holds a picture control: its caption, mouse pointer and refresh.
#pragma once

#include <cstdint>
#include <string>

namespace scintara::rt {

class Window {
public:
    virtual ~Window() = default;
    virtual std::uintptr_t Handle() const = 0;
    virtual std::string Caption() const = 0;
    virtual int MousePointer() const = 0;
    virtual void SetMousePointer(int pointer) = 0;  // kDefaultPointer or kHourglassPointer
    virtual void Refresh() = 0;
};

}  // namespace scintara::rt
