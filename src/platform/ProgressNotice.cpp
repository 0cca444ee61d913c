/*
 * Holds a list of lines naming kept copies, filled by Raise and emptied by Clear; a notice is
 * pending exactly while that list has entries.
 */
#include "platform/ProgressNotice.h"

namespace platform {
namespace {
std::vector<std::string>& Kept() {
    static std::vector<std::string> copies;
    return copies;
}
}  // namespace

void ProgressNotice::Raise(const std::string& file, const std::string& copy) {
    Kept().push_back(file + ": " + copy);
}

bool ProgressNotice::Pending() {
    return !Kept().empty();
}

const std::vector<std::string>& ProgressNotice::Copies() {
    return Kept();
}

void ProgressNotice::Clear() {
    Kept().clear();
}

}  // namespace platform
