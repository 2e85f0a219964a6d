// The news file's blocks as an Atom feed (RFC 4287), one entry per block,
// newest first, the newest few only: each block's content the viewer's rows
// as an HTML fragment with its colours inline, its summary their text, its
// macros a guest's values or the ones given.
#pragma once
#include <optional>
#include <ostream>
#include <string>

#include "news/news_options.h"

namespace yarchrn {

class NewsReader;

// Writes the feed of the first options.entries blocks the reader finds.
// options.url, when given, is where the feed is published: its host names
// the ids, and it is the feed's link; otherwise the board's name does.
// options.pageUrl, when given, is each entry's link: the web page of the
// news. options.values are the macros' values (UTF-8, as typed).
void WriteNewsFeed(NewsReader& reader, int fd, const NewsOptions& options, std::ostream& out);

// Whether text is a URL a feed may hold: absolute, http or https, with a
// host, without blanks or control bytes.
bool IsWebUrl(const std::string& url);

// The host a feed's URL names, for its tag: ids; nothing when it names none
// ("https://bbs.example.org/news.xml" gives "bbs.example.org").
std::optional<std::string> HostOf(const std::string& url);

}  // namespace yarchrn
