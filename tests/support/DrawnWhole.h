#pragma once

#include "database/NumberTextField.h"

#include <gtest/gtest.h>

// What a number field draws is measured with the font it draws in, against
// the field's own room.
inline void ExpectDrawnWhole(const NumberTextField* field)
{
    EXPECT_TRUE(field->Fits(field->DisplayedText(), field->font()))
        << field->objectName().toStdString() << ": " << field->DisplayedText().toStdString() << " at "
        << field->font().pixelSize() << " px in " << field->TextRoom() << " px";
}
