#pragma once

class QWidget;

// The look every window shares.
class WindowAppearance {
public:
    virtual ~WindowAppearance() = default;
    // Gives the window and every control in it the window font.
    virtual void SetWindowFont(QWidget* window) = 0;

protected:
    WindowAppearance() = default;
    WindowAppearance(const WindowAppearance&) = default;
    WindowAppearance& operator=(const WindowAppearance&) = default;
};
