// RTF reader: a single pass over the text with an explicit group stack, so that
// neither deep nesting nor damaged input can exhaust the call stack or loop.
#include "rtf/reader.h"

#include "rtl/cp1252.h"
#include "tablebuilder.h"

#include <QHash>

#include <algorithm>
#include <cstdint>
#include <string>
#include <tuple>
#include <unordered_map>

namespace rtf {
namespace {

// Word and the rich-edit controls stay far below these; they only bound the
// damage a broken or hostile text can do.
constexpr int kMaxDepth = 256;
// A longer name is still read to its last letter, but stored cut off at a length no known word
// has, so it counts as unknown.
constexpr int kMaxWordLength = 32;
constexpr int kMaxUnicodeSkip = 16;
// A word processor keeps a few dozen tab stops a paragraph; a longer list is damage.
constexpr size_t kMaxTabStops = 64;

// Says what the characters and control words of a group are used for. A nested group starts with
// the destination of its parent. A group set to Skip stays so until it closes, because no word or
// symbol read there changes the destination to another.
enum class Dest { Text, FontTable, ColorTable, Picture, ListText, ListProps, Skip };

// What a closing brace undoes: PushGroup copies the top entry and PopGroup drops it. Things that
// must outlast a group, such as the paragraph being built, the fonts and colours and the pending
// breaks, are members of Reader instead.
struct GroupState {
    Dest dest = Dest::Text;
    int font = -1;          // -1: the \deff font
    int halfPoints = 24;
    bool bold = false, italic = false, underline = false, strike = false;
    bool caps = false, smallCaps = false;
    VerticalPosition position = VerticalPosition::Normal;
    int fore = 0, back = 0; // colour table indices, 0: automatic
    ParaFormat para;
    bool inTable = false;
    int listOverride = 0;   // \lsN of Word's lists
    int uc = 1;
};

// Meaning of a control word after the lookup; many spellings can share one. The order matters in
// two places: TrBrdrT to TrBrdrR and ClBrdrT to ClBrdrR must run top, left, bottom, right without
// a gap, because the side for BorderOf is found by subtracting the first of them.
enum class W {
    Unknown,
    // destinations
    FontTable, ColorTable, Pict, SkipDest, ListText, Pn, ShpPict, Transparent,
    // document
    Deff, Uc, U, Bin,
    // fonts and colours
    F, Red, Green, Blue,
    // character formatting
    Plain, B, I, Ul, UlNone, Strike, Fs, Cf, Highlight, Super, Sub, NoSuperSub, Caps, SmallCaps,
    // paragraph formatting
    Pard, Ql, Qr, Qc, Qj, Li, Ri, Fi, Sb, Sa, Sl, SlMult, PageBB, Intbl, Ls,
    PnBullet, PnDecimal,
    // tab stops
    Tx, Tb, Tqr, Tqc, Tqdec, TlDot, TlHyph, TlUl, DefTab,
    // breaks and characters
    Par, Line, Tab, Page, Sect, SbkNone, SbkPage, Sectd, Cols, Colsx, LineBetCol, Column, Cell, Row, NestCell, NestRow, Char,
    // tables and borders
    Trowd, Trgaph, Trleft, TrBrdrT, TrBrdrL, TrBrdrB, TrBrdrR, TrBrdrH, TrBrdrV,
    Trql, Trqc, Trqr, Trrh, TrPaddL, TrPaddT, TrPaddR, TrPaddB, ClPadL, ClPadT, ClPadR, ClPadB,
    ClVmgf, ClVmrg, ClMgf, ClMrg, ClCbPat, ClCfPat, ClShdng, ClVertT, ClVertC, ClVertB,
    ClBrdrT, ClBrdrL, ClBrdrB, ClBrdrR, ParaBorder, Cellx,
    BrdrSingle, BrdrDouble, BrdrDot, BrdrDash, BrdrNone, BrdrW, BrdrCf,
    // pictures
    PngBlip, JpegBlip, OtherBlip, PicW, PicH, PicWGoal, PicHGoal, PicScaleX, PicScaleY,
};

struct WordInfo {
    W kind;
    char16_t ch = 0; // for W::Char
};

// Built on the first call and only read afterwards. Names are compared with their case. A name
// that is missing here is ignored as a word, but the text of its group is still shown, so a
// destination with hidden content has to be listed.
const std::unordered_map<std::string, WordInfo>& Words()
{
    static const std::unordered_map<std::string, WordInfo> words = [] {
        std::unordered_map<std::string, WordInfo> m{
            {"fonttbl", {W::FontTable}}, {"colortbl", {W::ColorTable}}, {"pict", {W::Pict}},
            {"pntext", {W::ListText}}, {"listtext", {W::ListText}}, {"pn", {W::Pn}},
            {"shppict", {W::ShpPict}}, {"fldrslt", {W::Transparent}}, {"field", {W::Transparent}},
            {"deff", {W::Deff}}, {"uc", {W::Uc}}, {"u", {W::U}}, {"bin", {W::Bin}},
            {"f", {W::F}}, {"red", {W::Red}}, {"green", {W::Green}}, {"blue", {W::Blue}},
            {"plain", {W::Plain}}, {"b", {W::B}}, {"i", {W::I}}, {"ul", {W::Ul}},
            {"ulnone", {W::UlNone}}, {"strike", {W::Strike}}, {"striked", {W::Strike}},
            {"fs", {W::Fs}}, {"cf", {W::Cf}}, {"highlight", {W::Highlight}}, {"cb", {W::Highlight}},
            {"chcbpat", {W::Highlight}}, {"super", {W::Super}}, {"sub", {W::Sub}},
            {"nosupersub", {W::NoSuperSub}}, {"caps", {W::Caps}}, {"scaps", {W::SmallCaps}},
            {"tx", {W::Tx}}, {"tb", {W::Tb}}, {"tqr", {W::Tqr}}, {"tqc", {W::Tqc}}, {"tqdec", {W::Tqdec}},
            {"tldot", {W::TlDot}}, {"tlmdot", {W::TlDot}}, {"tlhyph", {W::TlHyph}}, {"tlul", {W::TlUl}},
            {"tlth", {W::TlUl}}, {"deftab", {W::DefTab}}, {"sbknone", {W::SbkNone}},
            {"sbkpage", {W::SbkPage}}, {"sbkodd", {W::SbkPage}}, {"sbkeven", {W::SbkPage}},
            {"sbkcol", {W::SbkPage}},
            {"trql", {W::Trql}}, {"trqc", {W::Trqc}}, {"trqr", {W::Trqr}}, {"trrh", {W::Trrh}},
            {"trpaddl", {W::TrPaddL}}, {"trpaddt", {W::TrPaddT}}, {"trpaddr", {W::TrPaddR}},
            {"trpaddb", {W::TrPaddB}}, {"clpadl", {W::ClPadL}}, {"clpadt", {W::ClPadT}},
            {"clpadr", {W::ClPadR}}, {"clpadb", {W::ClPadB}}, {"clvmgf", {W::ClVmgf}}, {"clvmrg", {W::ClVmrg}},
            {"clmgf", {W::ClMgf}}, {"clmrg", {W::ClMrg}}, {"clcbpat", {W::ClCbPat}},
            {"clcfpat", {W::ClCfPat}}, {"clshdng", {W::ClShdng}}, {"clvertalt", {W::ClVertT}},
            {"clvertalc", {W::ClVertC}}, {"clvertalb", {W::ClVertB}},
            {"pard", {W::Pard}}, {"ql", {W::Ql}}, {"qr", {W::Qr}}, {"qc", {W::Qc}}, {"qj", {W::Qj}},
            {"qd", {W::Qj}}, {"li", {W::Li}}, {"lin", {W::Li}}, {"ri", {W::Ri}}, {"rin", {W::Ri}},
            {"fi", {W::Fi}}, {"sb", {W::Sb}}, {"sa", {W::Sa}}, {"sl", {W::Sl}}, {"slmult", {W::SlMult}},
            {"pagebb", {W::PageBB}}, {"intbl", {W::Intbl}}, {"ls", {W::Ls}},
            {"pnlvlblt", {W::PnBullet}}, {"pnlvlbody", {W::PnDecimal}},
            {"par", {W::Par}}, {"line", {W::Line}}, {"tab", {W::Tab}}, {"page", {W::Page}},
            {"sect", {W::Sect}}, {"column", {W::Column}},
            {"sectd", {W::Sectd}}, {"cols", {W::Cols}}, {"colsx", {W::Colsx}}, {"linebetcol", {W::LineBetCol}}, {"cell", {W::Cell}}, {"row", {W::Row}},
            {"nestcell", {W::NestCell}}, {"nestrow", {W::NestRow}},
            {"emdash", {W::Char, u'\u2014'}}, {"endash", {W::Char, u'\u2013'}},
            {"lquote", {W::Char, u'\u2018'}}, {"rquote", {W::Char, u'\u2019'}},
            {"ldblquote", {W::Char, u'\u201C'}}, {"rdblquote", {W::Char, u'\u201D'}},
            {"bullet", {W::Char, u'\u2022'}}, {"emspace", {W::Char, u'\u2003'}},
            {"enspace", {W::Char, u'\u2002'}}, {"qmspace", {W::Char, u'\u2005'}},
            {"trowd", {W::Trowd}}, {"trgaph", {W::Trgaph}}, {"trleft", {W::Trleft}},
            {"trbrdrt", {W::TrBrdrT}}, {"trbrdrl", {W::TrBrdrL}}, {"trbrdrb", {W::TrBrdrB}},
            {"trbrdrr", {W::TrBrdrR}}, {"trbrdrh", {W::TrBrdrH}}, {"trbrdrv", {W::TrBrdrV}},
            {"clbrdrt", {W::ClBrdrT}}, {"clbrdrl", {W::ClBrdrL}}, {"clbrdrb", {W::ClBrdrB}},
            {"clbrdrr", {W::ClBrdrR}}, {"brdrt", {W::ParaBorder}}, {"brdrl", {W::ParaBorder}},
            {"brdrb", {W::ParaBorder}}, {"brdrr", {W::ParaBorder}}, {"box", {W::ParaBorder}},
            {"brdrbtw", {W::ParaBorder}}, {"brdrbar", {W::ParaBorder}}, {"cellx", {W::Cellx}},
            {"brdrs", {W::BrdrSingle}}, {"brdrth", {W::BrdrSingle}}, {"brdrsh", {W::BrdrSingle}},
            {"brdrhair", {W::BrdrSingle}}, {"brdrtriple", {W::BrdrSingle}}, {"brdrwavy", {W::BrdrSingle}},
            {"brdrengrave", {W::BrdrSingle}}, {"brdremboss", {W::BrdrSingle}},
            {"brdroutset", {W::BrdrSingle}}, {"brdrinset", {W::BrdrSingle}},
            {"brdrdb", {W::BrdrDouble}}, {"brdrwavydb", {W::BrdrDouble}},
            {"brdrdot", {W::BrdrDot}}, {"brdrdash", {W::BrdrDash}}, {"brdrdashsm", {W::BrdrDash}},
            {"brdrdashd", {W::BrdrDash}}, {"brdrdashdd", {W::BrdrDash}},
            {"brdrnone", {W::BrdrNone}}, {"brdrnil", {W::BrdrNone}},
            {"brdrw", {W::BrdrW}}, {"brdrcf", {W::BrdrCf}},
            {"pngblip", {W::PngBlip}}, {"jpegblip", {W::JpegBlip}}, {"emfblip", {W::OtherBlip}},
            {"wmetafile", {W::OtherBlip}}, {"macpict", {W::OtherBlip}}, {"pmmetafile", {W::OtherBlip}},
            {"dibitmap", {W::OtherBlip}}, {"wbitmap", {W::OtherBlip}},
            {"picw", {W::PicW}}, {"pich", {W::PicH}}, {"picwgoal", {W::PicWGoal}},
            {"pichgoal", {W::PicHGoal}}, {"picscalex", {W::PicScaleX}}, {"picscaley", {W::PicScaleY}},
        };
        // The character state has a single underline flag, so every style of underlining turns
        // into the plain one.
        for (const char* name : {"ulw", "uld", "uldb", "uldash", "uldashd", "uldashdd", "ulhwave",
                                 "ulldash", "ulth", "ulthd", "ulthdash", "ulthdashd", "ulthdashdd",
                                 "ulthldash", "ululdbwave", "ulwave"})
            m.emplace(name, WordInfo{W::Ul});
        // Destinations whose content is never shown.
        for (const char* name : {"stylesheet", "info", "header", "headerl", "headerr", "headerf",
                                 "footer", "footerl", "footerr", "footerf", "footnote", "annotation",
                                 "xe", "tc", "txe", "rxe", "filetbl", "listtable", "listoverridetable",
                                 "revtbl", "rsidtbl", "generator", "fldinst", "objdata", "objclass",
                                 "nonshppict", "nonesttables", "themedata", "colorschememapping",
                                 "latentstyles", "datastore", "xmlnstbl", "pgdsctbl", "userprops",
                                 "docvar", "template", "private", "comment", "title", "subject",
                                 "author", "operator", "keywords", "doccomm", "creatim", "revtim",
                                 "printim", "buptim", "mmathPr", "bkmkstart", "bkmkend", "shpinst",
                                 "picprop", "blipuid", "atnid", "atnauthor", "ftnsep", "ftnsepc",
                                 "aftnsep", "aftnsepc", "pnseclvl"})
            m.emplace(name, WordInfo{W::SkipDest});
        return m;
    }();
    return words;
}

// Maps a side number to its border: 0 top, 1 left, 2 bottom, and anything else right. \clbrdrb,
// the third of its four words, arrives here as 2.
Border* BorderOf(Borders& b, int side)
{
    switch (side) {
    case 0: return &b.top;
    case 1: return &b.left;
    case 2: return &b.bottom;
    default: return &b.right;
    }
}

// Reads one text into one document. Characters gather as runs in m_paragraph; EndParagraph hands
// the finished paragraph to the document or to the table builder, and CloseTable moves a finished
// table into the document. An instance serves for one Read, since the document is moved out at the
// end. It refers to the caller's string, which must outlive it.
class Reader {
public:
    explicit Reader(const QString& text) : m_s(text), m_n(text.size()) {}

    Document Read(qsizetype start)
    {
        // This entry is not popped by PopGroup, so State() has something to return even outside
        // all braces. While the outermost group is open the stack is two deep.
        m_stack.push_back(GroupState{}); // outside the outermost group
        qsizetype& i = m_i;
        i = start;
        while (i < m_n) {
            const QChar c = m_s[i];
            if (c == u'{') {
                ++i;
                m_skip = 0;
                m_star = false;
                PushGroup();
            } else if (c == u'}') {
                ++i;
                m_skip = 0;
                m_star = false;
                if (!PopGroup())
                    break;
            } else if (c == u'\\') {
                ControlSequence();
            } else if (c == u'\r' || c == u'\n') {
                // Line ends in the source are no text and do not use up the skip count.
                ++i;
            } else if (State().dest == Dest::Picture && m_skip == 0) {
                // Reached only when no fallback characters are due; otherwise the branch below
                // consumes them one by one.
                PictureData();
            } else {
                ++i;
                if (m_skip > 0) {
                    --m_skip;
                    continue;
                }
                Character(c);
            }
        }
        // Each call lowers either the overflow count or the stack, so the loop ends. Closing the
        // groups this way also saves a started picture and sets m_endState, just as real braces
        // would.
        while (m_stack.size() > 1) // a text cut short: close what is open
            PopGroup();
        return Finish();
    }

private:
    GroupState& State() { return m_stack.back(); }

    void PushGroup()
    {
        // Groups past the limit are only counted and share the state of the deepest one kept.
        // Without the count, their closing braces would pop groups that are still open.
        if (int(m_stack.size()) >= kMaxDepth) {
            ++m_overflow;
            return;
        }
        m_stack.push_back(m_stack.back());
    }

    // False when the outermost group closed: the document ends there.
    bool PopGroup()
    {
        if (m_overflow > 0) {
            --m_overflow;
            return true;
        }
        if (m_stack.size() <= 1)
            return false;
        // Copied because pop_back destroys the entry, while its destination and formatting are
        // still needed below.
        const GroupState closing = m_stack.back();
        m_stack.pop_back();
        const Dest parent = m_stack.back().dest;
        // Takes in a font name that has no semicolon after it. The outer group of the table also
        // comes through here, mostly with an empty name, which CommitFont ignores.
        if (closing.dest == Dest::FontTable)
            CommitFont();
        // Groups inside a picture inherit its destination, so the picture is complete only when
        // the group that began it closes, which shows in a parent with another destination.
        if (closing.dest == Dest::Picture && parent != Dest::Picture)
            FinishPicture();
        // Text after the last \par still needs the formatting of the outermost group when Finish
        // runs, and by then the entry is gone from the stack.
        if (m_stack.size() == 1)
            m_endState = closing;
        return m_stack.size() > 1;
    }

    // ---- tokens -------------------------------------------------------------------

    static bool IsLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
    static bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }
    static int HexValue(QChar c)
    {
        if (c >= u'0' && c <= u'9') return c.unicode() - u'0';
        if (c >= u'a' && c <= u'f') return c.unicode() - u'a' + 10;
        if (c >= u'A' && c <= u'F') return c.unicode() - u'A' + 10;
        return -1;
    }

    // Reads what follows a backslash: one symbol, or a word of letters with an optional number.
    // One space after the word belongs to it and is not text, so \b0 x gives the word b with the
    // number 0 and the text x. Skipping and \* are settled before the word takes effect.
    void ControlSequence()
    {
        qsizetype& i = m_i;
        ++i; // the backslash
        if (i >= m_n)
            return;
        const QChar c = m_s[i];
        if (!IsLetter(c)) {
            ++i;
            ControlSymbol(c);
            return;
        }
        std::string name;
        while (i < m_n && IsLetter(m_s[i])) {
            if (int(name.size()) <= kMaxWordLength)
                name.push_back(char(m_s[i].unicode()));
            ++i;
        }
        bool hasParam = false;
        bool negative = false;
        std::int64_t value = 0;
        // The minus sign is part of the word only if a digit follows it; otherwise it is left in
        // place as text.
        if (i + 1 < m_n && m_s[i] == u'-' && IsDigit(m_s[i + 1])) {
            negative = true;
            ++i;
        }
        while (i < m_n && IsDigit(m_s[i])) {
            hasParam = true;
            // Once the value has reached ten billion, further digits are read but not added, so 64
            // bits are enough. The cap below then brings it into the range of int, and a number of
            // any length is consumed whole.
            if (value < 10'000'000'000)
                value = value * 10 + (m_s[i].unicode() - u'0');
            ++i;
        }
        if (i < m_n && m_s[i] == u' ')
            ++i;
        value = std::min<std::int64_t>(value, INT32_MAX);
        const int param = int(negative ? -value : value);

        const auto found = Words().find(name);
        const WordInfo info = found == Words().end() ? WordInfo{W::Unknown} : found->second;

        if (info.kind == W::Bin) { // binary data is never read as RTF, skipped or not
            Binary(hasParam ? param : 0);
            return;
        }
        if (m_skip > 0) {
            --m_skip;
            return;
        }
        if (m_star) {
            m_star = false;
            // The group keeps its destination, so the \pict inside it is read. The second copy
            // that writers add in a nonshppict group is on the skip list, which keeps the picture
            // from appearing twice.
            if (info.kind == W::ShpPict)
                return;
            if (info.kind == W::Pn) {
                if (State().dest == Dest::Text)
                    State().dest = Dest::ListProps;
                else
                    State().dest = Dest::Skip;
                return;
            }
            // After \* the whole group is skipped, even if the word is a known one; only the two
            // cases above are exceptions.
            State().dest = Dest::Skip;
            return;
        }
        Word(info, hasParam, param);
    }

    void ControlSymbol(QChar c)
    {
        m_star = false;
        if (c == u'\'') {
            int byte = -1;
            // Both digits are consumed before the skip test, or a skipped \'e9 would leave e9
            // behind as text. Its value is 14 * 16 + 9 = 233, which code page 1252 maps to an e
            // with an acute accent.
            const int hi = m_i < m_n ? HexValue(m_s[m_i]) : -1;
            const int lo = m_i + 1 < m_n ? HexValue(m_s[m_i + 1]) : -1;
            if (hi >= 0 && lo >= 0) {
                byte = hi * 16 + lo;
                m_i += 2;
            } else if (hi >= 0) {
                m_i += 1; // one digit only: the character is lost
            }
            if (m_skip > 0) {
                --m_skip;
                return;
            }
            if (byte >= 0)
                Character(rtl::FromCp1252(QByteArray(1, char(byte))).at(0));
            return;
        }
        if (c == u'*') {
            m_star = true;
            return;
        }
        if (m_skip > 0) {
            --m_skip;
            return;
        }
        switch (c.unicode()) {
        case u'\\': case u'{': case u'}': Character(c); break;
        case u'~': Character(QChar(0x00A0)); break;
        case u'-': Character(QChar(0x00AD)); break;
        case u'_': Character(QChar(0x2011)); break;
        // A backslash before a line end means \par. Of a carriage return and line feed only the
        // first is taken here; Read passes over the second, so there is one paragraph end and not
        // two.
        case u'\r': case u'\n': EndParagraph(false); break;
        case u'\t': Character(u'\t'); break;
        default: break; // \: \| and the like carry nothing to show
        }
    }

    void Binary(int count)
    {
        // Held to what is left of the text, so that neither a negative count nor one past the end
        // moves m_i out of range.
        const qsizetype n = std::clamp<qsizetype>(count, 0, m_n - m_i);
        if (State().dest == Dest::Picture && m_skip == 0) {
            for (qsizetype k = 0; k < n; ++k) {
                // The text was decoded from code page 1252, so each character is turned back into
                // its byte. A character that has none becomes a question mark, which keeps the
                // length right.
                const int b = rtl::Cp1252ByteOf(m_s[m_i + k].unicode());
                m_picture.data.append(char(b < 0 ? '?' : b));
            }
        }
        // The whole block counts as one character of a fallback.
        if (m_skip > 0)
            --m_skip;
        m_i += n;
    }

    // Collects hex digits in pairs and passes over anything else. A single digit waits in
    // m_nibble, also across line ends and control words, so that an 8 at the end of one line and a
    // 9 on the next still make 0x89. Braces and backslashes are left for Read.
    void PictureData()
    {
        while (m_i < m_n) {
            const QChar c = m_s[m_i];
            if (c == u'{' || c == u'}' || c == u'\\')
                return;
            ++m_i;
            const int v = HexValue(c);
            if (v < 0)
                continue;
            if (m_nibble < 0) {
                m_nibble = v;
            } else {
                m_picture.data.append(char(m_nibble * 16 + v));
                m_nibble = -1;
            }
        }
    }

    // ---- control words --------------------------------------------------------------

    void Word(const WordInfo& info, bool hasParam, int param)
    {
        // The destination decides first. Outside Text and ListText a word acts only if its
        // destination handles it, so \b in a font table makes nothing bold.
        GroupState& st = State();
        // A switch is on without a number and with any number but 0: \b and \b1 turn bold on, \b0
        // turns it off.
        const bool on = !hasParam || param != 0;
        switch (st.dest) {
        case Dest::Skip:
            return;
        case Dest::FontTable:
            if (info.kind == W::F) {
                // The name gathered so far belongs to the previous number, so it has to be stored
                // before the number changes.
                CommitFont();
                m_fontNumber = param;
            } else if (info.kind == W::U) {
                Unicode(param);
            } else if (info.kind == W::SkipDest) {
                st.dest = Dest::Skip;
            }
            return;
        case Dest::ColorTable:
            // m_colorSet tells an entry written as \red0\green0\blue0, which is black, from an
            // empty one, which stays an invalid QColor.
            if (info.kind == W::Red) m_red = std::clamp(param, 0, 255), m_colorSet = true;
            if (info.kind == W::Green) m_green = std::clamp(param, 0, 255), m_colorSet = true;
            if (info.kind == W::Blue) m_blue = std::clamp(param, 0, 255), m_colorSet = true;
            return;
        case Dest::Picture:
            PictureWord(info.kind, param);
            return;
        case Dest::ListProps:
            if (info.kind == W::PnBullet || info.kind == W::PnDecimal)
                SetListOfParagraph(info.kind == W::PnBullet ? ListKind::Bullet : ListKind::Decimal);
            return;
        case Dest::Text:
        case Dest::ListText:
            break;
        }

        switch (info.kind) {
        // These do nothing here. For a Transparent word that is the point: the group stays
        // ordinary text, so the result of a field is shown while its instruction, fldinst, is
        // skipped.
        case W::Unknown: case W::Bin: case W::ShpPict: case W::Transparent:
        case W::PnBullet: case W::PnDecimal: case W::Red: case W::Green: case W::Blue:
            break;
        case W::Super: st.position = on ? VerticalPosition::Superscript : VerticalPosition::Normal; break;
        case W::Sub: st.position = on ? VerticalPosition::Subscript : VerticalPosition::Normal; break;
        case W::NoSuperSub: st.position = VerticalPosition::Normal; break;
        case W::Caps: st.caps = on; break;
        case W::SmallCaps: st.smallCaps = on; break;
        case W::Tqr: m_tab.kind = TabKind::Right; break;
        case W::Tqc: m_tab.kind = TabKind::Center; break;
        case W::Tqdec: m_tab.kind = TabKind::Decimal; break;
        case W::TlDot: m_tab.leader = TabLeader::Dots; break;
        case W::TlHyph: m_tab.leader = TabLeader::Hyphens; break;
        case W::TlUl: m_tab.leader = TabLeader::Underline; break;
        case W::Tx: AddTabStop(st.para, Length(param)); break;
        case W::Tb: AddBarTab(st.para, Length(param)); break;
        case W::DefTab: if (param > 0) m_document.defaultTab = std::clamp(param, 15, 31680); break;
        // These words count only between a \sect and the next paragraph end. Elsewhere, as in the
        // first section of a text, \sbkpage must not cause a break.
        case W::SbkNone: if (m_sectionStart) m_pageBreak = false; break;
        case W::SbkPage: if (m_sectionStart) m_pageBreak = true; break;
        case W::Sectd: m_section = SectionColumns{}; break;
        // A missing or zero count becomes 1, which means no columns.
        case W::Cols: m_section.count = std::clamp(param, 1, kMaxColumns); break;
        case W::Colsx: m_section.gap = std::clamp(param, 0, 31680); break;
        case W::LineBetCol: m_section.rule = on; break;
        case W::Trql: m_table.Definition().alignment = Align::Left; break;
        case W::Trqc: m_table.Definition().alignment = Align::Center; break;
        case W::Trqr: m_table.Definition().alignment = Align::Right; break;
        case W::Trrh: m_table.Definition().height = Length(param); break;
        case W::TrPaddL: m_table.Definition().padLeft = std::clamp(param, 0, 31680); break;
        case W::TrPaddT: m_table.Definition().padTop = std::clamp(param, 0, 31680); break;
        case W::TrPaddR: m_table.Definition().padRight = std::clamp(param, 0, 31680); break;
        case W::TrPaddB: m_table.Definition().padBottom = std::clamp(param, 0, 31680); break;
        // Word processors read \clpadl as the top padding and \clpadt as the
        // left one, as they write them; the unit words (\clpadf*) change nothing.
        case W::ClPadL: m_table.PendingCell().padTop = std::clamp(param, 0, 31680); break;
        case W::ClPadT: m_table.PendingCell().padLeft = std::clamp(param, 0, 31680); break;
        case W::ClPadR: m_table.PendingCell().padRight = std::clamp(param, 0, 31680); break;
        case W::ClPadB: m_table.PendingCell().padBottom = std::clamp(param, 0, 31680); break;
        case W::ClVmgf: m_table.PendingCell().mergeDown = Merge::First; break;
        case W::ClVmrg: m_table.PendingCell().mergeDown = Merge::Continue; break;
        case W::ClMgf: m_table.PendingCell().mergeRight = Merge::First; break;
        case W::ClMrg: m_table.PendingCell().mergeRight = Merge::Continue; break;
        case W::ClCbPat: m_table.PendingCell().back = ColorAt(param); break;
        case W::ClCfPat: m_table.PendingCell().fore = ColorAt(param); break;
        case W::ClShdng: m_table.PendingCell().shading = std::clamp(param, 0, 10000); break;
        case W::ClVertT: m_table.PendingCell().vertical = CellAlign::Top; break;
        case W::ClVertC: m_table.PendingCell().vertical = CellAlign::Center; break;
        case W::ClVertB: m_table.PendingCell().vertical = CellAlign::Bottom; break;
        // Only the entry of the current group changes, so its closing brace brings the former
        // destination back.
        case W::FontTable: st.dest = Dest::FontTable; m_fontName.clear(); m_fontNumber = 0; break;
        case W::ColorTable: st.dest = Dest::ColorTable; ResetColor(); break;
        case W::Pict:
            st.dest = Dest::Picture;
            // A picture that was dropped may have left data or sizes behind, since FinishPicture
            // resets them only after success.
            m_picture = PictureInProgress{};
            m_nibble = -1;
            break;
        case W::SkipDest: st.dest = Dest::Skip; break;
        case W::ListText: st.dest = Dest::ListText; break;
        case W::Pn: st.dest = Dest::ListProps; break;
        case W::Deff: m_deff = param; break;
        case W::Uc: st.uc = std::clamp(param, 0, kMaxUnicodeSkip); break;
        case W::U: Unicode(param); break;
        case W::F: st.font = param; break;
        case W::Plain:
            // The font becomes -1 and not the present default number, so it is resolved through
            // m_deff at the time it is used.
            st.font = -1; st.halfPoints = 24;
            st.bold = st.italic = st.underline = st.strike = false;
            st.caps = st.smallCaps = false;
            st.position = VerticalPosition::Normal;
            st.fore = st.back = 0;
            break;
        case W::B: st.bold = on; break;
        case W::I: st.italic = on; break;
        case W::Ul: st.underline = on; break;
        case W::UlNone: st.underline = false; break;
        case W::Strike: st.strike = on; break;
        // Counted in half points: \fs21 is 10.5 points. Without a positive number the size returns
        // to 24, which is 12 points.
        case W::Fs: st.halfPoints = (hasParam && param > 0) ? std::min(param, 3276) : 24; break;
        case W::Cf: st.fore = std::max(param, 0); break;
        case W::Highlight: st.back = std::max(param, 0); break;
        case W::Pard:
            // Resets the paragraph and leaves the character formatting, which is the business of
            // \plain. It also leaves the table: unless \intbl follows, the next \par closes it.
            st.para = ParaFormat{};
            st.inTable = false;
            st.listOverride = 0;
            break;
        case W::Ql: st.para.align = Align::Left; break;
        case W::Qr: st.para.align = on ? Align::Right : Align::Left; break;
        case W::Qc: st.para.align = on ? Align::Center : Align::Left; break;
        case W::Qj: st.para.align = on ? Align::Justify : Align::Left; break;
        case W::Li: st.para.leftIndent = Length(param); break;
        case W::Ri: st.para.rightIndent = Length(param); break;
        case W::Fi: st.para.firstIndent = Length(param); break;
        case W::Sb: st.para.spaceBefore = std::max(Length(param), 0); break;
        case W::Sa: st.para.spaceAfter = std::max(Length(param), 0); break;
        // The sign is kept, because it separates an exact height (negative) from a minimum one
        // (positive). \slmult may come before or after, so the two are stored apart.
        case W::Sl: st.para.lineSpacing = Length(param); break;
        case W::SlMult: st.para.lineMultiple = hasParam && param != 0; break;
        case W::PageBB: st.para.pageBreakBefore = on; break;
        case W::Intbl: st.inTable = on; break;
        case W::Ls: st.listOverride = std::max(param, 0); break;
        case W::Par: EndParagraph(false); break;
        case W::Line: case W::NestRow: Character(QChar(0x2028)); break;
        case W::Tab: case W::NestCell: Character(u'\t'); break;
        case W::Page:
            // The break belongs to the text after it, so what came before is closed first. With no
            // runs waiting, no empty paragraph is made.
            if (!m_paragraph.runs.empty())
                EndParagraph(false);
            m_pageBreak = true;
            break;
        case W::Sect:
            // A new section starts on a new page unless its own properties,
            // which follow, say it runs on (\sbknone).
            if (!m_paragraph.runs.empty())
                EndParagraph(false);
            m_pageBreak = true;
            m_sectionStart = true;
            break;
        case W::Column:
            // A column break where the section has columns; elsewhere the
            // next page is the next column.
            if (!m_paragraph.runs.empty())
                EndParagraph(false);
            if (m_section.count > 1)
                m_columnBreak = true;
            else
                m_pageBreak = true;
            break;
        // The order matters: the text must reach the table before its cell is closed.
        // EndParagraph(true) adds a paragraph even for an empty cell, and does so without \intbl
        // as well.
        case W::Cell: EndParagraph(true); m_table.EndCell(); break;
        case W::Row: EndRow(); break;
        case W::Char: Character(QChar(info.ch)); break;
        // A new row definition starts, so border words must no longer reach a side of the previous
        // one.
        case W::Trowd: m_table.StartDefinition(); m_border = nullptr; break;
        case W::Trgaph: m_table.Definition().gap = Length(param); break;
        case W::Trleft: m_table.Definition().left = Length(param); break;
        case W::TrBrdrT: case W::TrBrdrL: case W::TrBrdrB: case W::TrBrdrR:
            // The distance from the first of the four words is the side number: \trbrdrl is 1, the
            // left one.
            m_border = BorderOf(m_table.Definition().borders, int(info.kind) - int(W::TrBrdrT));
            break;
        case W::TrBrdrH: m_border = &m_table.Definition().insideHorizontal; break;
        case W::TrBrdrV: m_border = &m_table.Definition().insideVertical; break;
        case W::ClBrdrT: case W::ClBrdrL: case W::ClBrdrB: case W::ClBrdrR:
            m_border = BorderOf(m_table.PendingCellBorders(), int(info.kind) - int(W::ClBrdrT));
            break;
        // Paragraph borders are not kept, but the style, width and colour words after them need a
        // target. Without this one they would change the table or cell side chosen last.
        case W::ParaBorder: m_border = &m_ignoredBorder; break;
        // \cellx ends the description of a cell, so the words for its borders, padding and merging
        // have to come before it. Words after it belong to the next cell.
        case W::Cellx: m_table.AddCellEdge(Length(param)); m_border = nullptr; break;
        case W::BrdrSingle: SetBorderStyle(BorderStyle::Single); break;
        case W::BrdrDouble: SetBorderStyle(BorderStyle::Double); break;
        case W::BrdrDot: SetBorderStyle(BorderStyle::Dotted); break;
        case W::BrdrDash: SetBorderStyle(BorderStyle::Dashed); break;
        case W::BrdrNone: SetBorderStyle(BorderStyle::None); break;
        // With no side chosen there is nothing to set, and the word is dropped. SetBorderStyle
        // makes the same test.
        case W::BrdrW: if (m_border) m_border->width = std::clamp(param, 0, 1440); break;
        case W::BrdrCf: if (m_border) m_border->color = ColorAt(param); break;
        case W::PngBlip: case W::JpegBlip: case W::OtherBlip: case W::PicW: case W::PicH:
        case W::PicWGoal: case W::PicHGoal: case W::PicScaleX: case W::PicScaleY:
            break; // only inside \pict
        }
    }

    // The kind and leader written before \tx belong to that stop only.
    void AddTabStop(ParaFormat& para, int position)
    {
        TabStop stop = m_tab;
        m_tab = TabStop{};
        stop.position = std::max(position, 0);
        auto& tabs = para.tabs;
        // Keeps the list sorted by position and free of duplicates. A stop at a position already
        // taken replaces the old one, which works even when the list is full; a new position is
        // then left out.
        const auto at = std::lower_bound(tabs.begin(), tabs.end(), stop.position,
                                         [](const TabStop& t, int p) { return t.position < p; });
        if (at != tabs.end() && at->position == stop.position)
            *at = stop;
        else if (tabs.size() < kMaxTabStops)
            tabs.insert(at, stop);
    }

    // A bar tab draws a rule and stops nothing; what was written for a stop before it is dropped.
    void AddBarTab(ParaFormat& para, int position)
    {
        m_tab = TabStop{};
        position = std::max(position, 0);
        auto& bars = para.bars;
        // Sorted like the stops. A position already present is not added twice.
        const auto at = std::lower_bound(bars.begin(), bars.end(), position);
        if ((at == bars.end() || *at != position) && bars.size() < kMaxTabStops)
            bars.insert(at, position);
    }

    // Twips as written, held to a page's worth so layouts stay sane.
    static int Length(int v) { return std::clamp(v, -31680, 31680); }

    void SetBorderStyle(BorderStyle s)
    {
        if (m_border)
            m_border->style = s;
    }

    void SetListOfParagraph(ListKind kind)
    {
        // The list kind arrives in a \pn group, whose own state is lost when it closes. It is
        // therefore stored in the nearest enclosing group that holds text, where the paragraph
        // will find it.
        for (auto it = m_stack.rbegin(); it != m_stack.rend(); ++it) {
            if (it->dest == Dest::Text) {
                it->para.list = kind;
                return;
            }
        }
    }

    void PictureWord(W kind, int param)
    {
        switch (kind) {
        case W::PngBlip: m_picture.kind = PictureInProgress::Png; break;
        case W::JpegBlip: m_picture.kind = PictureInProgress::Jpeg; break;
        case W::OtherBlip: m_picture.kind = PictureInProgress::Unsupported; break;
        case W::PicW: m_picture.picw = std::max(param, 0); break;
        case W::PicH: m_picture.pich = std::max(param, 0); break;
        // A goal of 0 means that none was given; Picture::displaySize then works the side out from
        // the other goal or from the pixels.
        case W::PicWGoal: m_picture.goalWidth = std::clamp(param, 0, 31680 * 4); break;
        case W::PicHGoal: m_picture.goalHeight = std::clamp(param, 0, 31680 * 4); break;
        // Scales are percentages, held to 1 to 1000.
        case W::PicScaleX: m_picture.scaleX = std::clamp(param, 1, 1000); break;
        case W::PicScaleY: m_picture.scaleY = std::clamp(param, 1, 1000); break;
        case W::SkipDest: State().dest = Dest::Skip; break;
        default: break;
        }
    }

    // Makes a run of its own from the gathered picture. A picture of unknown or unsupported
    // format, or without data, is dropped silently. PopGroup has already removed the picture's
    // group, so the run takes the formatting of the text around it.
    void FinishPicture()
    {
        if (m_picture.kind == PictureInProgress::Unknown || m_picture.kind == PictureInProgress::Unsupported
            || m_picture.data.isEmpty())
            return;
        Picture p;
        p.format = m_picture.kind == PictureInProgress::Png ? Picture::Format::Png : Picture::Format::Jpeg;
        p.data = m_picture.data;
        p.picw = m_picture.picw;
        p.pich = m_picture.pich;
        p.goalWidth = m_picture.goalWidth;
        p.goalHeight = m_picture.goalHeight;
        p.scaleX = m_picture.scaleX;
        p.scaleY = m_picture.scaleY;
        Run run;
        run.format = CurrentFormat(State());
        run.picture = std::move(p);
        m_paragraph.runs.push_back(std::move(run));
        m_picture = PictureInProgress{};
    }

    // ---- text -----------------------------------------------------------------------

    void Unicode(int param)
    {
        const int code = param < 0 ? param + 65536 : param;
        if (code > 0 && code <= 0xFFFF)
            Character(QChar(char16_t(code)));
        // Set even if the number gave no character, so its fallback is skipped too. The count is
        // that of the current group.
        m_skip = State().uc;
    }

    void Character(QChar c)
    {
        GroupState& st = State();
        switch (st.dest) {
        case Dest::Text:
        case Dest::ListText:
            // Control characters are no text: the writer could not write them
            // back, so they are dropped here, wherever they come from.
            if (c.unicode() < 0x20 && c != u'\t')
                return;
            // A paragraph separator inside the text is the line break the
            // writer writes it as (\line).
            if (c == QChar::ParagraphSeparator)
                c = QChar::LineSeparator;
            // The text of a list label is held back until the paragraph ends, as only then is it
            // known whether the paragraph is a list item.
            if (st.dest == Dest::Text)
                AppendText(c, st);
            else
                m_listText.append(c);
            return;
        case Dest::FontTable:
            if (c == u';')
                CommitFont();
            else if (c.unicode() >= 0x20)
                m_fontName.append(c);
            return;
        case Dest::ColorTable:
            if (c == u';') {
                // Each semicolon ends one entry. The usual table opens with a bare semicolon,
                // which makes entry 0 the automatic colour.
                m_colors.push_back(m_colorSet ? QColor(m_red, m_green, m_blue) : QColor());
                ResetColor();
            }
            return;
        case Dest::Picture: case Dest::ListProps: case Dest::Skip:
            return;
        }
    }

    // The character state a run's format is made from.
    using CharState = std::tuple<int, int, bool, bool, bool, bool, bool, bool, VerticalPosition, int, int>;
    // Has to cover every field CurrentFormat takes from the state. If one were missing, text with
    // a new value would continue in the run with the old one.
    static CharState CharKey(const GroupState& st)
    {
        return std::make_tuple(st.font, st.halfPoints, st.bold, st.italic, st.underline, st.strike, st.caps,
                               st.smallCaps, st.position, st.fore, st.back);
    }

    void AppendText(QChar c, const GroupState& st)
    {
        // Most characters continue the run before them: the format is only
        // made again when the state it comes from changed.
        const bool same = !m_paragraph.runs.empty() && !m_paragraph.runs.back().picture && m_runKey == CharKey(st)
                          && m_runKeyValid;
        if (!same) {
            const CharFormat f = CurrentFormat(st);
            // A changed state can still give an equal format, for instance \f0 after text in a
            // default font that is number 0. The run is then continued, and only the key is
            // renewed.
            if (m_paragraph.runs.empty() || m_paragraph.runs.back().picture || !(m_paragraph.runs.back().format == f)) {
                Run run;
                run.format = f;
                m_paragraph.runs.push_back(std::move(run));
            }
            m_runKey = CharKey(st);
            m_runKeyValid = true;
        }
        m_paragraph.runs.back().text.append(c);
    }

    CharFormat CurrentFormat(const GroupState& st) const
    {
        CharFormat f;
        // The default font is looked up here, so \deff need not come before the text's formatting.
        // A number that is not in the font table gives an empty family.
        const int font = st.font >= 0 ? st.font : m_deff;
        f.fontFamily = m_fonts.value(font);
        f.pointSize = st.halfPoints / 2.0;
        f.bold = st.bold;
        f.italic = st.italic;
        f.underline = st.underline;
        f.strike = st.strike;
        f.allCaps = st.caps;
        f.smallCaps = st.smallCaps;
        f.position = st.position;
        f.color = ColorAt(st.fore);
        f.background = ColorAt(st.back);
        return f;
    }

    QColor ColorAt(int index) const
    {
        // Index 0 means automatic, and an index beyond the table is treated alike: both give an
        // invalid QColor.
        if (index <= 0 || index >= int(m_colors.size()))
            return QColor();
        return m_colors[size_t(index)];
    }

    void ResetColor()
    {
        m_red = m_green = m_blue = 0;
        m_colorSet = false;
    }

    void CommitFont()
    {
        const QString name = m_fontName.trimmed();
        // The first name given for a number stays; later ones for the same number are ignored.
        if (!name.isEmpty() && !m_fonts.contains(m_fontNumber))
            m_fonts.insert(m_fontNumber, name);
        // Cleared in either case, so that an ignored name is not joined to the next one.
        m_fontName.clear();
    }

    // ---- paragraphs and tables -------------------------------------------------------

    // The paragraph takes the formatting in force where it ends, as in RTF.
    void EndParagraph(bool endsCell)
    {
        const GroupState& st = State();
        Paragraph p = std::move(m_paragraph);
        // Must be empty before CloseTable runs below: that can lead to EndRow, which adds waiting
        // text to the table and would find this paragraph again.
        m_paragraph = Paragraph{};
        p.format = st.para;
        p.markFormat = CurrentFormat(st);
        // A pending break goes to the next paragraph that ends, whether it stands in a cell or in
        // the text.
        if (m_pageBreak) {
            p.format.pageBreakBefore = true;
            m_pageBreak = false;
        }
        m_sectionStart = false;
        ApplyListText(p, st);
        if (endsCell || st.inTable) {
            // A column break does not apply in a cell. It is dropped here, so that it does not
            // turn up after the table.
            m_columnBreak = false;
            m_table.AddParagraph(std::move(p));
            return;
        }
        // The first paragraph outside a table ends it. The table has to enter the document before
        // this paragraph does, or the two would change places.
        CloseTable();
        p.format.columns = m_section.count;
        p.format.columnGap = m_section.gap;
        p.format.columnRule = m_section.rule;
        // The section may have lost its columns since \column was read, so the count is tested
        // again.
        p.format.columnBreakBefore = m_columnBreak && m_section.count > 1;
        m_columnBreak = false;
        m_document.blocks.emplace_back(std::move(p));
    }

    // Word and the rich-edit controls put the list number or bullet in a group of its
    // own for readers that know no lists. Where the paragraph is a list item we draw
    // the bullet ourselves; otherwise the fallback text is the only trace of it.
    void ApplyListText(Paragraph& p, const GroupState& st)
    {
        const QString listText = m_listText;
        // Cleared whatever happens below, so that a label cannot slip into the next paragraph.
        m_listText.clear();
        if (p.format.list == ListKind::None && st.listOverride > 0) {
            // \ls only says that the paragraph is in some list; the label shows the kind. A label
            // such as "3." has a digit and gives Decimal, a bullet sign gives Bullet, and so does
            // a missing label.
            const bool numbered = std::any_of(listText.begin(), listText.end(), [](QChar c) { return c.isDigit(); });
            p.format.list = numbered ? ListKind::Decimal : ListKind::Bullet;
        }
        if (p.format.list == ListKind::None && !listText.isEmpty()) {
            Run run;
            run.text = listText;
            // The label looks like the start of the paragraph it stands before; an empty paragraph
            // lends its current formatting.
            run.format = p.runs.empty() ? CurrentFormat(st) : p.runs.front().format;
            p.runs.insert(p.runs.begin(), std::move(run));
        }
    }

    void EndRow()
    {
        // The module's row builders leave a blank between the last \cell and \row.
        if (!m_paragraph.runs.empty() && m_paragraph.text().trimmed().isEmpty()
            && std::none_of(m_paragraph.runs.begin(), m_paragraph.runs.end(), [](const Run& r) { return bool(r.picture); }))
            m_paragraph = Paragraph{};
        // Other text after the last \cell is not lost: it goes into the table before the row ends.
        if (!m_paragraph.runs.empty())
            EndParagraph(true);
        // An open cell has to be closed before its row.
        if (m_table.HasOpenCell())
            m_table.EndCell();
        m_table.EndRow();
        m_border = nullptr;
    }

    // Completes a row whose \row is missing, then moves the table into the document. Without a
    // table Take gives nothing, so the call does no harm between ordinary paragraphs.
    void CloseTable()
    {
        if (m_table.HasOpenCell() || m_table.HasOpenRow())
            EndRow();
        if (auto t = m_table.Take())
            m_document.blocks.emplace_back(std::move(*t));
    }

    Document Finish()
    {
        if (!m_paragraph.runs.empty() || !m_listText.isEmpty()) {
            // All groups are closed by now, so State() would give the bare entry at the bottom of
            // the stack. The state saved by PopGroup is used instead.
            const GroupState& st = m_endState;
            Paragraph p = std::move(m_paragraph);
            p.format = st.para;
            p.markFormat = CurrentFormat(st);
            ApplyListText(p, st);
            // Text cut off inside a table stays with the table, even without \intbl, as long as a
            // cell or a row is open.
            if (st.inTable || m_table.HasOpenCell() || m_table.HasOpenRow()) {
                m_table.AddParagraph(std::move(p));
            } else {
                CloseTable();
                m_document.blocks.emplace_back(std::move(p));
            }
        }
        // Needed for a text that ends with a table, and for the paragraph just added to one above.
        CloseTable();
        m_document.defaultFont = m_fonts.value(m_deff);
        return std::move(m_document);
    }

    // Collects a picture while its group is open. The kind stays Unknown until a word names the
    // format, and such a picture is not used.
    struct PictureInProgress {
        enum Kind { Unknown, Png, Jpeg, Unsupported } kind = Unknown;
        QByteArray data;
        int picw = 0, pich = 0, goalWidth = 0, goalHeight = 0, scaleX = 100, scaleY = 100;
    };

    const QString& m_s;
    const qsizetype m_n;
    qsizetype m_i = 0;
    std::vector<GroupState> m_stack;
    // Open groups beyond kMaxDepth, which have no entry on the stack.
    int m_overflow = 0;
    int m_skip = 0;
    // A \* was read, and the next control word decides what becomes of the group.
    bool m_star = false;

    Document m_document;
    Paragraph m_paragraph;
    GroupState m_endState; // the outermost group as it closed
    bool m_pageBreak = false;
    bool m_sectionStart = false; // a \sect was read and no paragraph since
    // The columns of the section being read (\cols, \colsx, \linebetcol).
    struct SectionColumns {
        int count = 1;
        int gap = 720;
        bool rule = false;
    } m_section;
    bool m_columnBreak = false;  // a \column was read and no paragraph since
    TabStop m_tab;               // kind and leader for the next \tx
    CharState m_runKey{};
    bool m_runKeyValid = false;  // m_runKey is the state of the last run's format
    QString m_listText;

    QHash<int, QString> m_fonts;
    int m_deff = 0;
    int m_fontNumber = 0;
    QString m_fontName;

    std::vector<QColor> m_colors;
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colorSet = false;

    PictureInProgress m_picture;
    // First hex digit of a picture byte that waits for its second, or -1.
    int m_nibble = -1;

    TableBuilder m_table;
    // The side that \brdrs, \brdrw and the like act on: one inside m_table, m_ignoredBorder, or
    // null for none. It does not own the border, so it is set to null when the row or cell it
    // belongs to is finished.
    Border* m_border = nullptr;
    Border m_ignoredBorder;
};

// Returns the index of the opening brace after white space and byte order marks, or -1 if the text
// does not begin as RTF.
qsizetype RtfStart(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i].isSpace() || text[i] == QChar(0xFEFF)))
        ++i;
    return QStringView(text).mid(i).startsWith(u"{\\rtf") ? i : -1;
}

Document PlainDocument(const QString& text)
{
    Document doc;
    QString normal = text;
    // The pairs are replaced first; the other way round, each pair would become two line ends and
    // leave an empty paragraph between the lines.
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    // Empty lines are kept as paragraphs without runs, so a text that ends with a line end gets an
    // empty last paragraph.
    for (const QString& line : normal.split(u'\n')) {
        Paragraph p;
        if (!line.isEmpty()) {
            Run run;
            run.text = line;
            p.runs.push_back(std::move(run));
        }
        doc.blocks.emplace_back(std::move(p));
    }
    return doc;
}

} // namespace

Document ParseRtf(const QString& rtf, const ParseOptions& options)
{
    // Blank input is no error: it gives a document without blocks, whatever the options say.
    if (rtf.trimmed().isEmpty())
        return Document{};
    const qsizetype start = RtfStart(rtf);
    if (start < 0) {
        if (options.acceptPlainText)
            return PlainDocument(rtf);
        throw RtfError(QString::fromUtf8(kMsgNoRtf));
    }
    return Reader(rtf).Read(start);
}

Document ParseRtf(const QByteArray& rtf, const ParseOptions& options)
{
    // The decoded string is a temporary that lives until the call returns, which is long enough
    // for the reference the Reader keeps. The counts of \bin rely on one character for each byte.
    return ParseRtf(rtl::FromCp1252(rtf), options);
}

} // namespace rtf
