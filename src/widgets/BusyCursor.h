#pragma once

#include "data/WaitIndicator.h"

// The wait cursor for as long as the object lives, on the user-interface
// thread only: the user's exchange keeps its command waiting, and the
// program must not look hung meanwhile. Restored on every way out.
class BusyCursor : public WaitIndicator::Hold {
public:
    BusyCursor();
    ~BusyCursor() override;
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    bool shown_ = false;
};
