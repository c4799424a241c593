#pragma once

// Sets the menu items for the front window before a menu opens.
class MenuEnabling {
public:
    virtual ~MenuEnabling() = default;
    virtual void Event_EnableMenuItems() = 0;

protected:
    MenuEnabling() = default;
    MenuEnabling(const MenuEnabling&) = default;
    MenuEnabling& operator=(const MenuEnabling&) = default;
};
