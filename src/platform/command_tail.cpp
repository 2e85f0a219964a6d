// The command tail rebuilt from the words Linux hands over.
#include "platform/command_tail.h"

namespace yarchrn {

Text TypedCommandTail(int argc, const char* const* argv) {
  Text tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  const size_t first = tail.find_first_not_of(' ');
  return first == Text::npos ? Text() : tail.substr(first);
}

}  // namespace yarchrn
