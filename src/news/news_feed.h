// The news file's blocks as an Atom feed (RFC 4287), one entry per block,
// newest first, each block's content the web page the viewer makes of it.
#pragma once
#include <optional>
#include <ostream>
#include <string>

namespace yarchrn {

class NewsReader;

// Writes the feed of the blocks the reader finds. url, when given, is where
// the feed is published: its host names the ids, and it is the feed's
// link; otherwise the board's name does.
void WriteNewsFeed(NewsReader& reader, int fd, const std::optional<std::string>& url, std::ostream& out);

// The host a feed's URL names, for its tag: ids; nothing when it names none
// ("https://bbs.example.org/news.xml" gives "bbs.example.org").
std::optional<std::string> HostOf(const std::string& url);

}  // namespace yarchrn
