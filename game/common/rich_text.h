#pragma once
// Text that other players wrote (nicknames, chat lines) is shown in rich-text labels; escaping
// it keeps a name like "<size=0>" from restyling or hiding the interface.
#include <string>

namespace game {

/// `s` with '<' and '>' replaced by the look-alike angle quotes "‹" and "›", so no markup
/// tag can start or end inside it.
std::string EscapeRichText(const std::string& s);

}  // namespace game
