/*
 * Hands the amount to AbriviateNumber, so both give identical text.
 */
#include "game/format.h"

#include "game/AbriviateNumber.h"

std::string format::prettyCurrency(int32_t cash, const std::string& /*prefix*/) {
    return AbriviateNumber::GetAbreviation(cash);
}
