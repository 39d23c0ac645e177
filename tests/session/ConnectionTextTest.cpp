/*
 * Feeds connection texts as raw bytes through decodeAnsi and then parseConnectionText, and checks
 * the server, user, password and company that come out. The table gives one test per row for line
 * ends, blanks, repeated names and accents; the tests after it take a NUL byte and binary or very
 * large input. A name missing from the text gives an empty value, not an error.
 */
#include "session/ConnectionText.h"

#include <gtest/gtest.h>

#include <string>

using namespace r10::session;

namespace {

struct TextCase {
    const char* name;
    std::string text;
    const char* server;
    const char* user;
    const char* password;
    const char* company;
};

class ConnectionTextCases : public ::testing::TestWithParam<TextCase> {};

TEST_P(ConnectionTextCases, ReadsTheFourValues) {
    const TextCase& c = GetParam();
    const ConnectionValues v = parseConnectionText(decodeAnsi(c.text));
    EXPECT_EQ(v.serverName, QString::fromUtf8(c.server));
    EXPECT_EQ(v.userName, QString::fromUtf8(c.user));
    EXPECT_EQ(v.password, QString::fromUtf8(c.password));
    EXPECT_EQ(v.defaultCompany, QString::fromUtf8(c.company));
}

// A value runs to the next CR or LF, so without line ends the rest of the text belongs to it.
// Blanks around the server and password are dropped, but the company keeps its own.
const TextCase kCases[] = {
    {"CrLf", "SERVER NAME=db\r\nUSER NAME=ana\r\nPASSWORD=pw\r\nDEFAULT COMPANY=12", "db", "ana",
     "pw", "12"},
    {"LfOnly", "SERVER NAME=db\nUSER NAME=ana\nPASSWORD=pw\nDEFAULT COMPANY=12\n", "db", "ana",
     "pw", "12"},
    {"CrOnly", "SERVER NAME=db\rUSER NAME=ana\rPASSWORD=pw\rDEFAULT COMPANY=12", "db", "ana", "pw",
     "12"},
    {"LowerCaseKey", "server name=db\nUser Name=ana", "db", "ana", "", ""},
    {"BlanksAroundValueDropped", "SERVER NAME=  db \t\nPASSWORD= pw ", "db", "", "pw", ""},
    {"BlankBeforeEqualsIsAnotherName", "SERVER NAME =db\nUSER NAME=ana", "", "ana", "", ""},
    {"EqualsInsidePassword", "PASSWORD=a=b==c\n", "", "", "a=b==c", ""},
    {"FirstOfTwiceGivenKeyWins", "USER NAME=first\nUSER NAME=second", "", "first", "", ""},
    {"NoDefaultCompany", "SERVER NAME=db\nUSER NAME=ana\nPASSWORD=pw", "db", "ana", "pw", ""},
    {"CompanyKeptAsItStands", "DEFAULT COMPANY= 12,5 ", "", "", "", " 12,5 "},
    {"LinesWithoutEqualsIgnored", "garbage\n\nSERVER NAME=db", "db", "", "", ""},
    {"Empty", "", "", "", "", ""},
    {"NoLineEnds", "SERVER NAME=db USER NAME=ana", "db USER NAME=ana", "", "", ""},
    {"AnsiAccents", "USER NAME=Jo\xe3o \x80", "", "João €", "", ""},
};

// gtest needs these names to be unique and made of letters and digits.
std::string caseName(const ::testing::TestParamInfo<TextCase>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Text, ConnectionTextCases, ::testing::ValuesIn(kCases), caseName);

} // namespace

TEST(ConnectionText, AnsiTextEndsAtNul) {
    // The length is given because the constructor would otherwise stop at the NUL: 14 bytes before
    // it, the NUL, and 10 after make 25.
    const std::string bytes("SERVER NAME=db\0PASSWORD=x", 25);
    const ConnectionValues v = parseConnectionText(decodeAnsi(bytes));
    EXPECT_EQ(v.serverName, "db");
    EXPECT_TRUE(v.password.isEmpty());
}

TEST(ConnectionText, HostileInputNeverBreaks) {
    std::string binary;
    // Starts at 1, since a NUL would end the text before the other bytes were read.
    for (int i = 1; i < 256; ++i)
        binary.push_back(static_cast<char>(i));
    EXPECT_NO_THROW(parseConnectionText(decodeAnsi(binary)));

    std::string huge(1 << 20, 'x');
    // Overwrites the first 12 bytes, so the total stays 1048576 and the value is 1048564 long.
    huge.replace(0, 12, "SERVER NAME=");
    const ConnectionValues v = parseConnectionText(decodeAnsi(huge));
    EXPECT_EQ(v.serverName.size(), (1 << 20) - 12);

    std::string manyLines;
    for (int i = 0; i < 100000; ++i)
        manyLines += "\r\n=\r";
    EXPECT_TRUE(parseConnectionText(decodeAnsi(manyLines)).serverName.isEmpty());
}
