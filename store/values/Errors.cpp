/*
 * Strips trailing spaces, carriage returns, line feeds and full stops from an engine message;
 * leading ones stay.
 */
#include "store/values/Errors.h"

namespace store {

std::string trimEngineMessage(std::string message)
{
    while (!message.empty()) {
        char c = message.back();
        if (c != ' ' && c != '\r' && c != '\n' && c != '.')
            break;
        message.pop_back();
    }
    return message;
}

}  // namespace store
