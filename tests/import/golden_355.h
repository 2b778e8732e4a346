// A hand-made 3.55 activity log and the database records it gives.
#pragma once

#include <string>
#include <vector>

#include "support/test_support.h"

namespace tallix::test {

// A 3.55 log with every kind of block line. Peter Pan's call has the same
// stamp as Mary's and is not imported; the sysop's call has no "Time Logged"
// line and no separator.
inline const std::vector<std::string> kLog355 = {
    "*** BBS activity log opened ***",
    "10:45 John Smith [10] at 2400 bps on 01/15/93",
    "10:45 [EARLY.ZIP] UPLOADED via Zmodem in 30 seconds",
    "10:46 MNP:YES",
    "10:47 [DOOM.ZIP] downloaded from (area 3) via Ymodem (CPS = 232)",
    "10:48 message left in 12 - to All",
    "10:49 Fast Login",
    "10:50 DOOR #: 3 executed at 10:50",
    "11:05 returned from door at 11:05",
    "11:06 Time Logged: 21 with caller logging off NORMALLY",
    "----------",
    "12:00 Mary M\x81ller [20] at 9600 bps on 01/15/93",
    "12:00 MNP:NO",
    "12:05 [VERYLONGNAME.ZIP] downloaded from (area 12) via SuperZmodem16 (CPS = 950)",
    "12:06 [BIGFILE.ARJ] downloaded from (area 4) via Zmodem (CPS = 2320",
    "12:10 DOOR #: 1234 executed at 10:00",
    "12:30 returned from door at 12:30",
    "12:31 Scanned for New Files",
    "12:32 packet download",
    "12:33 packet upload",
    "12:34 Paged sysop",
    "12:34 message left in General Chat - to All",
    "12:35 Time Logged: 35 with carrier DROPPING",
    "----------",
    "12:00 Peter Pan [20] at 9600 bps on 01/15/93",
    "12:01 [SKIP.ZIP] UPLOADED via Zmodem in 10 seconds",
    "12:02 message left in 5 - to Mary",
    "12:05 Time Logged: 5 with caller logging off NORMALLY",
    "----------",
    "23:50 Night Owl [30] at 14400 bps on 01/15/93",
    "23:50 DOOR #: 2 executed at 23:50",
    "00:10 returned from door at 00:10",
    "00:12 returned from door at 00:12",
    "00:15 Time Logged: 1500 with time limit EXCEEDED",
    "----------",
    "08:00 Sysop [255] logged on locally 01/16/93",
    "08:01 Sysop paged",
    "08:02 [NOTES.TXT] downloaded from (area 1) via Xmodem (CPS = 110)",
    "08:03 returned from chat at 08:03",
};

// No line of kLog355 gives this record, so the calls file must hold it before the import for
// kCalls355 to match. It shows that new records go after the old ones.
inline const char* const kOldCall = "92/12/3123:00 10N00000           Old Timer10        ";

// The records of kLog355, column group by column group.
inline const std::string kCalls355 = crlf({
    kOldCall,
    "93/01/15" "10:45" " 21" "N" "10000" "          John Smith" "10        ",
    "93/01/15" "12:00" " 35" "D" "01111" "         Mary M\x81ller" "20        ",
    "93/01/15" "23:50" "999" "E" "00000" "           Night Owl" "30        ",
    "93/01/16" "08:00" "  0" "A" "00001" "               Sysop" "255       ",
});
// Names are cut to 12 characters and protocols to 10. The rate leaves out the line's last
// character, normally the closing bracket, so the unclosed "(CPS = 2320" gives 232. The local call
// has neither speed nor MNP line, hence its blanks.
inline const std::string kDownloads355 = crlf({
    "93/01/15" "10:45" " 2400" "Y" " 232" "    DOOM.ZIP" "    Ymodem" "  3" "          John Smith" "10        ",
    "93/01/15" "12:00" " 9600" "N" " 950" "VERYLONGNAME" "SuperZmode" " 12" "         Mary M\x81ller" "20        ",
    "93/01/15" "12:00" " 9600" "N" " 232" " BIGFILE.ARJ" "    Zmodem" "  4" "         Mary M\x81ller" "20        ",
    "93/01/16" "08:00" "     " " " " 110" "   NOTES.TXT" "    Xmodem" "  1" "               Sysop" "255       ",
});
// The MNP column is blank because the upload comes before the block's MNP:YES line; a record takes
// only what the call has gathered so far.
inline const std::string kUploads355 = crlf({
    "93/01/15" "10:45" " 2400" " " "   EARLY.ZIP" "    Zmodem" "  1" "          John Smith" "10        ",
});
// The area field has four columns: "12" is padded on the left and "General Chat" is cut to "Gene".
inline const std::string kMessages355 = crlf({
    "93/01/15" "10:45" "  12" "          John Smith" "10        ",
    "93/01/15" "12:00" "Gene" "         Mary M\x81ller" "20        ",
});
// The time here is the door's start, not the call's. 10:00 to 12:30 is 150 minutes, held at 99,
// and door 1234 is held at 999. 23:50 to 00:10 passes midnight and gives 20. A second return from
// the same door gives a second record, while the sysop's return from chat gives none, as no door
// was opened.
inline const std::string kDoors355 = crlf({
    "93/01/15" "10:50" "15" "  3" "          John Smith" "10        ",
    "93/01/15" "10:00" "99" "999" "         Mary M\x81ller" "20        ",
    "93/01/15" "23:50" "20" "  2" "           Night Owl" "30        ",
    "93/01/15" "23:50" "22" "  2" "           Night Owl" "30        ",
});

}  // namespace tallix::test
