/*
 * Turns a statement file into UTF-8 text in 64 KiB pieces, and that text into lines. StatementText
 * reads the first piece in its constructor to settle the encoding (byte-order mark, valid UTF-8,
 * or the ICU charset detector) and to refuse binary files. It then converts that piece and each
 * later one through a single ICU converter, whose state carries a character cut at a piece's end
 * over to the next piece. StatementLines pulls pieces from a StatementText as it needs them and
 * splits them at LF, CR LF or CR, also when the CR and LF fall in two pieces.
 */
#include "store/ledger/import/ImportText.h"

#include <unicode/ucnv.h>
#include <unicode/ucsdet.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "store/engine/EngineFiles.h"

namespace store {
namespace {

constexpr std::size_t kPieceBytes = 64 * 1024;
constexpr const char* kUtf8Mark = "\xEF\xBB\xBF";

long long linesIn(std::string_view text) { return std::count(text.begin(), text.end(), '\n'); }

// Whether `c` never appears in a text file: control bytes other than tab, line feed, form
// feed, carriage return and the old end-of-file mark.
bool isBinaryByte(unsigned char c) { return c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != 0x1A; }

// Names the line of the first binary byte: the number of newlines before it, plus one.
void refuseBinary(std::string_view bytes)
{
    auto at =
        std::find_if(bytes.begin(), bytes.end(), [](char c) { return isBinaryByte(static_cast<unsigned char>(c)); });
    if (at != bytes.end())
        throw ImportError(atLine(linesIn(std::string_view(bytes.data(), at - bytes.begin())) + 1,
                                 "the file holds binary data, not the text of a statement"));
}

// Whether `bytes` is UTF-8; a character cut off by the sample's end counts as whole.
bool isUtf8(std::string_view bytes)
{
    std::size_t i = 0;
    while (i < bytes.size()) {
        auto c = static_cast<unsigned char>(bytes[i]);
        // The lead byte gives the number of continuation bytes: 0xxxxxxx none, 110xxxxx one,
        // 1110xxxx two, 11110xxx three. A stray continuation byte, or 0xF8 and above, gives -1.
        // 0xC0 and 0xC1 could only start an overlong form, and lead bytes above 0xF4 lie beyond
        // Unicode.
        int more = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        if (more < 0 || c == 0xC0 || c == 0xC1 || c > 0xF4)
            return false;
        for (int k = 1; k <= more; ++k) {
            // A sequence cut off by the sample's end is accepted, since a sample may stop in the
            // middle of a character.
            if (i + k >= bytes.size())
                return true;
            if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80)
                return false;
        }
        i += static_cast<std::size_t>(more) + 1;
    }
    return true;
}

// The detector's guess for a sample that is not UTF-8. Chinese statements come from banks and
// payment apps in GB18030 (or its subsets GBK and GB2312), which the detector reports among its
// matches even when a Western code page scores higher on a short sample of few characters.
std::string guessEncoding(std::string_view sample)
{
    UErrorCode status = U_ZERO_ERROR;
    UCharsetDetector* detector = ucsdet_open(&status);
    ucsdet_setText(detector, sample.data(), static_cast<int32_t>(std::min<std::size_t>(sample.size(), INT32_MAX)),
                   &status);
    int32_t found = 0;
    const UCharsetMatch** matches = ucsdet_detectAll(detector, &found, &status);
    // With no match, or when the detector fails, the guess stays GB18030.
    std::string best = "GB18030";
    bool chinese = false;
    for (int32_t i = 0; U_SUCCESS(status) && i < found; ++i) {
        std::string name = ucsdet_getName(matches[i], &status);
        if (i == 0)
            best = name;
        chinese = chinese || name == "GB18030";
    }
    ucsdet_close(detector);
    // A GB18030 match anywhere in the list, or a Western single-byte code page at the top, gives
    // GB18030; any other top match is returned as named.
    return chinese || best.rfind("ISO-8859", 0) == 0 || best.rfind("windows-125", 0) == 0 ? "GB18030" : best;
}

}  // namespace

std::string atLine(long long line, const std::string& reason) { return "line " + std::to_string(line) + ": " + reason; }

std::string detectEncoding(std::string_view sample)
{
    // Byte-order marks are checked before the binary test, because UTF-16 text holds a NUL byte
    // for every ASCII character.
    if (sample.rfind(kUtf8Mark, 0) == 0)
        return "UTF-8";
    if (sample.rfind("\xFF\xFE", 0) == 0 || sample.rfind("\xFE\xFF", 0) == 0)
        return "UTF-16";
    refuseBinary(sample);
    return isUtf8(sample) ? "UTF-8" : guessEncoding(sample);
}

std::string canonicalEncoding(const std::string& name)
{
    std::string lower;
    for (char c : name)
        lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (lower == "utf-8" || lower == "utf8")
        return "UTF-8";
    // GBK, GB2312 and CP936 all map to GB18030, which reads them. Other names go to ICU, and a
    // failing or empty answer throws.
    if (lower == "gb18030" || lower == "gbk" || lower == "gb2312" || lower == "cp936")
        return "GB18030";
    UErrorCode status = U_ZERO_ERROR;
    const char* known = ucnv_getCanonicalName(name.c_str(), "", &status);
    if (U_FAILURE(status) || !known || !*known)
        throw ImportError("'" + name + "' is not an encoding this program knows (utf-8 or gb18030)");
    return known;
}

std::FILE* openStatementFile(const std::string& path)
{
    if (isOpenLedgerFile(path))
        throw ImportError("'" + path + "' is the ledger file itself, not a statement");
    return std::fopen(path.c_str(), "rb");
}

StatementText::StatementText(const std::string& path, const std::string& encoding) : path_(path)
{
    file_ = openStatementFile(path);
    if (!file_)
        throw ImportError("Could not open the statement '" + path + "': " + std::strerror(errno));
    // If seeking fails, the size stays 0, and bytesRead is capped by it.
    if (std::fseek(file_, 0, SEEK_END) == 0) {
        total_ = std::ftell(file_);
        std::fseek(file_, 0, SEEK_SET);
    }
    try {
        first_.resize(kPieceBytes);
        first_.resize(std::fread(first_.data(), 1, kPieceBytes, file_));
        // A first read shorter than a piece means the whole file is already in hand, so read sets
        // ended_ without another fread.
        firstIsAll_ = first_.size() < kPieceBytes;
        // A file holding only a UTF-8 byte-order mark counts as empty.
        if (first_.empty() || first_ == kUtf8Mark)
            throw ImportError("The statement '" + path + "' is empty");
        encoding_ = encoding == "auto" ? detectEncoding(first_) : canonicalEncoding(encoding);
        // UTF-16 and UTF-32 bytes hold NULs even for plain text, so for them the binary test is
        // left to convert's NUL check on the decoded text.
        if (encoding_ != "UTF-16" && encoding_.rfind("UTF-16", 0) != 0 && encoding_.rfind("UTF-32", 0) != 0)
            refuseBinary(first_);
        UErrorCode status = U_ZERO_ERROR;
        converter_ = ucnv_open(encoding_.c_str(), &status);
        if (U_FAILURE(status))
            throw ImportError("'" + encoding_ + "' is not an encoding this program knows (utf-8 or gb18030)");
        // The STOP callback makes conversion fail on any byte that is not text in the encoding,
        // instead of putting in a substitute; convert turns that failure into an ImportError.
        ucnv_setToUCallBack(converter_, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
        // Only the UTF-8 mark is dropped here.
        if (encoding_ == "UTF-8" && first_.rfind(kUtf8Mark, 0) == 0)
            first_.erase(0, 3);
    } catch (...) {
        if (converter_)
            ucnv_close(converter_);
        std::fclose(file_);
        throw;
    }
}

StatementText::~StatementText()
{
    ucnv_close(converter_);
    std::fclose(file_);
}

bool StatementText::read(std::string& piece)
{
    piece.clear();
    // A piece can convert to nothing. For a file of exactly 65536 bytes, the second fread gets 0
    // bytes and sets ended_, and the next pass returns false.
    while (piece.empty()) {
        if (ended_)
            return false;
        std::string bytes;
        if (!started_) {
            started_ = true;
            bytes.swap(first_);
            ended_ = firstIsAll_;
        } else {
            bytes.resize(kPieceBytes);
            bytes.resize(std::fread(bytes.data(), 1, kPieceBytes, file_));
            ended_ = bytes.size() < kPieceBytes;  // fread gives less only at the end
        }
        // read_ is an estimate in whole pieces, capped by total_ and set to it at the end; a
        // 100000-byte file reports 65536, then 100000.
        read_ = ended_ ? total_ : std::min(total_, read_ + static_cast<long long>(kPieceBytes));
        convert(bytes.data(), bytes.size(), ended_, piece);
    }
    return true;
}

void StatementText::convert(const char* bytes, std::size_t size, bool last, std::string& out)
{
    // Sized at one UTF-16 unit per input byte, plus room for a character held over from the
    // previous piece.
    std::vector<UChar> wide(size + 16);
    UChar* target = wide.data();
    const char* source = bytes;
    UErrorCode status = U_ZERO_ERROR;
    // Passing last as the flush flag keeps a character cut at the piece's end inside the converter
    // until the next piece; on the last piece, a cut character is an error.
    ucnv_toUnicode(converter_, &target, wide.data() + wide.size(), &source, bytes + size, nullptr, last, &status);
    int32_t made = static_cast<int32_t>(target - wide.data());
    int32_t length = 0;
    UErrorCode utf8 = U_ZERO_ERROR;
    // The first call only measures the length; resetting utf8 afterwards drops its overflow status
    // before the real conversion.
    u_strToUTF8(nullptr, 0, &length, wide.data(), made, &utf8);
    out.resize(static_cast<std::size_t>(length));
    utf8 = U_ZERO_ERROR;
    u_strToUTF8(out.data(), length, nullptr, wide.data(), made, &utf8);
    // The error is raised only after converting what did read, so the line named is 1 plus the
    // newlines before the bad bytes.
    if (U_FAILURE(status))
        throw ImportError(atLine(lines_ + linesIn(out), "the text is not " + encoding_ + "; choose another encoding"));
    // Checking for NUL on the decoded text catches binary data in UTF-16 or UTF-32 files, which
    // the byte test skipped.
    auto nul = out.find('\0');
    if (nul != std::string::npos)
        throw ImportError(atLine(lines_ + linesIn(std::string_view(out).substr(0, nul)),
                                 "the file holds binary data, not the text of a statement"));
    lines_ += linesIn(out);
}

bool StatementLines::next(std::string& line)
{
    line.clear();
    bool any = false;
    for (;;) {
        if (pos_ >= piece_.size()) {
            if (ended_ || !text_.read(piece_)) {
                ended_ = true;
                // A last line with no break after it still counts and is returned, while a final
                // break gives no extra empty line.
                if (any)
                    ++number_;
                return any;
            }
            pos_ = 0;
        }
        char c = piece_[pos_++];
        // An LF right after a CR, even at the start of the next piece, ends no second line, so CR
        // LF counts as one break.
        if (afterCr_ && c == '\n') {
            afterCr_ = false;
            continue;
        }
        afterCr_ = c == '\r';
        if (c == '\n' || c == '\r') {
            ++number_;
            return true;
        }
        any = true;
        line += c;
        // The limit is 1 MiB of UTF-8 bytes, and the line named is the one being read.
        if (line.size() > (1u << 20))
            throw ImportError(atLine(number_ + 1, "the line is longer than 1 MB; this is no statement"));
    }
}

}  // namespace store
