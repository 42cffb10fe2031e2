/*
 * Reads Valve's key-value text into a tree of VdfNode and picks the library folders out of it.
 * Tokens cuts the text into words and braces from a single moving position, and ReadPairs takes
 * them two at a time, calling itself for each block. Damage ends the reading without discarding
 * the nodes gathered so far, so SteamLibraryFolders works on whatever part could be read.
 */
#include "wineprefix/Vdf.h"

#include "platform/posix/CaseFold.h"

namespace corvanta::wineprefix {
namespace {

using platform::posix::EqualsIgnoringCase;

// Deeper nesting than any file Steam writes; a damaged file must not exhaust the stack.
constexpr int kMaxDepth = 32;

// Compares plain characters because std::isspace depends on the locale and is undefined for
// negative values, which UTF-8 bytes are where char is signed.
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

struct Token {
  enum Kind { Word, Open, Close, End, Broken };
  Token(Kind what) : What(what) {}  // implicit: a bare kind reads as a token of that kind

  Kind What;
  std::string Text;
  // Tells "[x]" in quotes, an ordinary word, from a bare [x], which IsConditional takes for a
  // condition.
  bool Quoted = false;
};

class Tokens {
 public:
  explicit Tokens(std::string_view text) : Text_(text) {}

  Token Next() {
    SkipSpaceAndComments();
    if (Pos_ >= Text_.size()) return Token::End;
    const char c = Text_[Pos_];
    if (c == '{') {
      ++Pos_;
      return Token::Open;
    }
    if (c == '}') {
      ++Pos_;
      return Token::Close;
    }
    if (c == '"') return Quoted();
    // The first character is no space, brace or quote, so a bare word takes at least one character
    // and the reading moves on. Comments are looked for only between tokens: a//b is one word.
    Token bare(Token::Word);
    while (Pos_ < Text_.size() && !IsSpace(Text_[Pos_]) && Text_[Pos_] != '{' &&
           Text_[Pos_] != '}' && Text_[Pos_] != '"') {
      bare.Text += Text_[Pos_++];
    }
    return bare;
  }

  // The position is the only state, so putting it back undoes Next completely.
  Token Peek() {
    const std::size_t at = Pos_;
    Token next = Next();
    Pos_ = at;
    return next;
  }

 private:
  void SkipSpaceAndComments() {
    for (;;) {
      while (Pos_ < Text_.size() && IsSpace(Text_[Pos_])) ++Pos_;
      // Pos_ never exceeds the text's size, and at exactly that size substr gives an empty view
      // instead of throwing.
      if (Text_.substr(Pos_, 2) != "//") return;
      const std::size_t end = Text_.find('\n', Pos_);
      Pos_ = end == std::string_view::npos ? Text_.size() : end + 1;
    }
  }

  Token Quoted() {
    Token quoted(Token::Word);
    quoted.Quoted = true;
    ++Pos_;
    while (Pos_ < Text_.size() && Text_[Pos_] != '"') {
      const char c = Text_[Pos_++];
      // A backslash that ends the text has nothing to escape and is kept as it is.
      if (c != '\\' || Pos_ >= Text_.size()) {
        quoted.Text += c;
        continue;
      }
      switch (const char escaped = Text_[Pos_]) {
        case '\\':
        case '"':
          quoted.Text += escaped;
          ++Pos_;
          break;
        case 'n':
          quoted.Text += '\n';
          ++Pos_;
          break;
        case 't':
          quoted.Text += '\t';
          ++Pos_;
          break;
        default:
          // Pos_ stays on the character after the backslash, which the next round reads as usual:
          // C:\Games keeps its backslash, and C:\\Games gives the same text.
          quoted.Text += c;  // not an escape: the backslash stays
      }
    }
    if (Pos_ >= Text_.size()) return Token::Broken;
    ++Pos_;
    return quoted;
  }

  std::string_view Text_;
  std::size_t Pos_ = 0;
};

// A conditional such as [$WIN32] behind a pair applies to other systems' files only; it is
// read past, not evaluated.
bool IsConditional(const Token& token) {
  return token.What == Token::Word && !token.Quoted && token.Text.starts_with("[");
}

// Reads pairs up to the closing brace of the block (or the end of the text). False when
// reading stopped at something that is not a pair.
bool ReadPairs(Tokens& tokens, std::vector<VdfNode>& into, int depth, bool inBlock) {
  for (;;) {
    Token key = tokens.Next();
    if (key.What == Token::End) return true;
    // A closing brace ends a block properly, but at the top level there is none to close, so there
    // it stops the reading.
    if (key.What == Token::Close) return inBlock;
    if (key.What != Token::Word) return false;
    Token value = tokens.Next();
    VdfNode node;
    node.Key = std::move(key.Text);
    if (value.What == Token::Word) {
      node.Value = std::move(value.Text);
      // With the file itself at depth 0, blocks may nest 32 deep; the opening brace of a 33rd
      // stops the reading.
      into.push_back(std::move(node));
    } else if (value.What == Token::Open && depth < kMaxDepth) {
      node.Block = true;
      const bool complete = ReadPairs(tokens, node.Children, depth + 1, true);
      // The block is stored before a failure is passed up, so each level keeps the pairs it had
      // read.
      into.push_back(std::move(node));
      if (!complete) return false;
    } else {
      return false;
    }
    if (IsConditional(tokens.Peek())) tokens.Next();
  }
}

const VdfNode* Child(const VdfNode& block, std::string_view key) {
  for (const VdfNode& child : block.Children) {
    if (EqualsIgnoringCase(child.Key, key)) return &child;
  }
  return nullptr;
}

bool IsNumber(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

std::vector<VdfNode> ParseVdf(std::string_view text) {
  std::vector<VdfNode> nodes;
  Tokens tokens(text);
  // The result is not needed: after a failure `nodes` already holds what came before it.
  ReadPairs(tokens, nodes, 0, false);
  return nodes;
}

std::vector<std::string> SteamLibraryFolders(std::string_view text) {
  std::vector<std::string> folders;
  for (const VdfNode& root : ParseVdf(text)) {
    if (!root.Block || !EqualsIgnoringCase(root.Key, "libraryfolders")) continue;
    for (const VdfNode& entry : root.Children) {
      if (!IsNumber(entry.Key)) continue;
      if (!entry.Block) {
        if (!entry.Value.empty()) folders.push_back(entry.Value);
      } else if (const VdfNode* path = Child(entry, "path"); path && !path->Block) {
        if (!path->Value.empty()) folders.push_back(path->Value);
      }
    }
  }
  return folders;
}

}  // namespace corvanta::wineprefix
