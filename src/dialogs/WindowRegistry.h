#pragma once

#include <memory>
#include <stdexcept>

// What the application registered for a window class: the roles each of its
// windows is made with. The application registers them once; the accessors
// that make windows on demand (Instance(), a form's opener) read them here,
// so no window looks the application up.
template <class Window>
class WindowRegistry {
public:
    template <class Services>
    static void Register(const Services& services)
    {
        Slot<Services>().reset(new Services(services));
    }
    // Throws std::logic_error while none is registered.
    template <class Services = typename Window::Services>
    static const Services& Registered()
    {
        const std::unique_ptr<Services>& services = Slot<Services>();
        if (!services) throw std::logic_error("no services are registered for this window");
        return *services;
    }
    // A new window made with what is registered.
    static Window* New() { return new Window(Registered()); }

private:
    template <class Services>
    static std::unique_ptr<Services>& Slot()
    {
        static std::unique_ptr<Services> services;
        return services;
    }
};
