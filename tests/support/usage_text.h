// The usage screen as standard error carries it without a terminal: the
// bytes every test of a failing command line expects before its reason.
#pragma once

namespace yarchrn {

inline constexpr char kUsageText[] =
    "Yarrowick Chronicle v2.00\n"
    "Copyright (C) 2026 The yarchrn authors\n"
    "\n"
    "  Command-line syntax:\n"
    "\n"
    "  YARCHRN -Cconfig.ext -Fascii.txt -Nd:\\pcb\\gen\\news -T24 -D\n"
    "\n"
    "     -C name of the configuration file\n"
    "     -F name of the ASCII file to create the news from\n"
    "     -N name of the news file to use to override the\n"
    "        name in the config file\n"
    "     -T time format to use: 12/24\n"
    "     -D delete the old news file listed in the config\n"
    "        file or listed in the -N parameter\n"
    "\n"
    "  Yarrowick Chronicle ran unsuccessful\n";

}  // namespace yarchrn
