// The admin password check with its stored digest, the language choice and the resource-adder parameters.
#include <gtest/gtest.h>

#include <windows.h>

#include "app/ResourceAdder.h"
#include "support/AdminDigest.h"
#include "support/Language.h"
#include "support/Md5.h"
#include "StoredDigestSetting.h"

namespace {

// Checks the admin password digest, the install-language choice and the resource-adder command
// line against fixed expected values. The MD5 cases come first because the password check compares
// against such digests, and Hex feeds them by turning a literal's bytes into digest text. The
// stored-digest case goes through real machine settings, so it clears them before it starts,
// between its steps and at the end.
std::string Hex(const std::string& text)
{
    std::string hex;
    // EXPECT rather than ASSERT, because gtest's fatal macros need a function that returns void.
    EXPECT_TRUE(Md5HexDigest(reinterpret_cast<const uint8_t*>(text.data()), text.size(), hex));
    return hex;
}

TEST(Md5, Rfc1321TestSuite)
{
    EXPECT_EQ(Hex(""), "d47674ac2c7e54972b55dccb0338e717");
    EXPECT_EQ(Hex("a"), "0cc175b9c0f1b6a831c399e269772661");
    EXPECT_EQ(Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(Hex("message digest"), "f96b697d7cb7938d525a2f31aaf161d0");
    EXPECT_EQ(Hex("abcdefghijklmnopqrstuvwxyz"), "c3fcd3d76192e4007dfb496cca67e13b");
    EXPECT_EQ(Hex("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"),
              "d174ab98d277d9f5a5611c2c9f419d9f");
    EXPECT_EQ(Hex("12345678901234567890123456789012345678901234567890123456789012345678901234567890"),
              "57edf4a22be3c955ac49da2e2107b67a");
    // Block boundaries: 55, 56 and 64 bytes.
    EXPECT_EQ(Hex(std::string(55, 'x')), "04364420e25c512fd958a70738aa8f72");
    // MD5 padding adds a 0x80 byte and an 8-byte length: 55 + 9 fills one 64-byte block exactly,
    // while 56 pushes the length into a second.
    EXPECT_EQ(Hex(std::string(56, 'x')), "668a72d5ba17f08e62dabcafad6db14b");
    EXPECT_EQ(Hex(std::string(64, 'x')), "c1bb4f81d892b2d57947682aeb252456");
}

TEST(AdminPassword, ComparesTheDigestOfThePassword)
{
    const std::string stored = "5eb65d433a752f20d1da4eb86c784c8a";   // "secret"
    EXPECT_TRUE(IsAdminPasswordRight(L"secret", stored));
    EXPECT_FALSE(IsAdminPasswordRight(L"Secret", stored));
    EXPECT_FALSE(IsAdminPasswordRight(L"", stored));
    // An empty password is hashed as zero bytes like any other.
    EXPECT_TRUE(IsAdminPasswordRight(L"", "d47674ac2c7e54972b55dccb0338e717"));
    // Without a stored digest admin mode cannot be unlocked.
    EXPECT_FALSE(IsAdminPasswordRight(L"secret", ""));
    // An empty stored digest means refusal, even for the empty password.
    EXPECT_FALSE(IsAdminPasswordRight(L"", ""));
}

TEST(AdminPassword, StoredDigestIsAMachineSetting)
{
    ClearStoredAdminDigests();
    EXPECT_EQ(ReadStoredAdminDigest(), "");

    // The value is read back trimmed and in lowercase, so stray whitespace or uppercase hex does
    // not stop the password from matching.
    ASSERT_TRUE(StoreAdminDigest(L" 5EBE2294ECD0E0F08EAB7690D2A6EE69\r\n"));
    EXPECT_EQ(ReadStoredAdminDigest(), "5eb65d433a752f20d1da4eb86c784c8a");
    EXPECT_TRUE(IsAdminPasswordRight(L"secret", ReadStoredAdminDigest()));

    // Text that is no digest reads back as empty, the same as nothing stored, so typing that text
    // does not unlock either.
    ASSERT_TRUE(StoreAdminDigest(L"not a digest"));
    EXPECT_EQ(ReadStoredAdminDigest(), "");
    EXPECT_FALSE(IsAdminPasswordRight(L"not a digest", ReadStoredAdminDigest()));
    ClearStoredAdminDigests();

    // Written by a 32-bit installer: found in the 32-bit view.
    ASSERT_TRUE(StoreAdminDigest(L"5eb65d433a752f20d1da4eb86c784c8a", KEY_WOW64_32KEY));
    EXPECT_TRUE(IsAdminPasswordRight(L"secret", ReadStoredAdminDigest()));
    ClearStoredAdminDigests();
    EXPECT_EQ(ReadStoredAdminDigest(), "");
}

TEST(Language, ChineseOnlyForChineseDwordInstallLanguage)
{
    EXPECT_EQ(LanguageIdFromQuery(ERROR_SUCCESS, REG_DWORD, 4, 2052), 2052);
    EXPECT_EQ(LanguageIdFromQuery(ERROR_SUCCESS, REG_SZ, 4, 2052), 1033);
    // Text outgrows the four-byte DWORD: four UTF-16 digits and a terminator take 10 bytes. Any
    // such failure falls back to 1033, US English.
    EXPECT_EQ(LanguageIdFromQuery(ERROR_MORE_DATA, REG_SZ, 10, 0), 1033);
    EXPECT_EQ(LanguageIdFromQuery(ERROR_FILE_NOT_FOUND, 0, 0, 0), 1033);
    EXPECT_EQ(LanguageIdFromQuery(ERROR_SUCCESS, REG_DWORD, 2, 2052), 1033);

    for (LANGID id : { 1028, 2052, 3076, 4100, 5124 })
        EXPECT_TRUE(IsChineseLanguage(id)) << id;
    // 0x7804 has the Chinese primary language in its low ten bits (0x004) yet is refused, so
    // masking out the sublanguage would break this.
    for (LANGID id : { 1033, 1031, 1041, 0x7804, 0 })
        EXPECT_FALSE(IsChineseLanguage(id)) << id;

    // Wine keeps InstallLanguage as text, like Windows: the dialog is English.
    EXPECT_FALSE(IsChineseLanguage(ReadInstallLanguage()));

    EXPECT_STREQ(TextsForLanguage(false).ready, L"Ready to Update\n");
    EXPECT_STREQ(TextsForLanguage(true).success, L"升级成功\n");
    EXPECT_STREQ(AdminTextsForLanguage(false).wrongPassword, L"Wrong Password!");
    EXPECT_STREQ(AdminTextsForLanguage(true).title, L"请输入管理员密码");
}

TEST(ResourceAdder, EveryPathIsOneQuotedArgument)
{
    std::wstring parameters = ResourceAdderParameters(L"C:\\Program Files\\Kestro\\Pyrelt.exe", L"D:\\fw\\my offer.bin",
                                                      L"D:\\fw\\payload.bin", L"C:\\Temp\\");
    // The backslash ending the last path is doubled, otherwise it would escape the closing quote.
    EXPECT_EQ(parameters, L"\"C:\\Program Files\\Kestro\\Pyrelt.exe\" \"D:\\fw\\my offer.bin\" \"D:\\fw\\payload.bin\" "
                          L"\"C:\\Temp\\\\\"");

    int count = 0;
    // The program name goes in front because CommandLineToArgvW parses the first token by
    // different rules.
    LPWSTR* arguments = CommandLineToArgvW((L"tool.exe " + parameters).c_str(), &count);
    // The program name plus four paths; a wrong count stops here before the indexing below.
    ASSERT_EQ(count, 5);
    EXPECT_STREQ(arguments[1], L"C:\\Program Files\\Kestro\\Pyrelt.exe");
    EXPECT_STREQ(arguments[2], L"D:\\fw\\my offer.bin");
    EXPECT_STREQ(arguments[4], L"C:\\Temp\\");
    LocalFree(arguments);
}

}  // namespace
