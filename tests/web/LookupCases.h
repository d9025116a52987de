// One table of look-up templates and words for every road that fills a template: the
// shared routine itself, the result lists' items and the sheet window's items. Each
// template says what the browser gets, "{}" standing for the word as the table encodes it.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

struct LookupTemplateCase {
  const char *templ;    // as typed into "検索ｻｲﾄ" / "ﾏｯﾌﾟ情報"
  const char *address;  // what the browser gets, "{}" = the encoded word
};

struct LookupWordCase {
  const char *word;     // the place name of a list row, or the sheet's word
  const char *encoded;  // the word quoted and percent-encoded as UTF-8
  // The sheet can give this word: selecting it gives it back unchanged (the sheet's
  // cleaning turns quotes, parentheses and slashes into blanks, so a word with a blank
  // or a parenthesis comes from a list only).
  bool fromSheet;
};

inline const LookupTemplateCase kLookupTemplates[] = {
    {"https://search.example/search?hl=ja&q=%%word%%&lr=lang_ja",
     "https://search.example/search?hl=ja&q={}&lr=lang_ja"},
    // Placeholders in any letter case, each one filled.
    {"https://search.example/?q=%%word%%&again=%%WORD%%", "https://search.example/?q={}&again={}"},
    {"https://map.example/maps/search/%%Word%%", "https://map.example/maps/search/{}"},
    {"http://127.0.0.1:8080/find/%%word%%/x?w=%%wOrD%%#%%word%%", "http://127.0.0.1:8080/find/{}/x?w={}#{}"},
    // No placeholder: the template as it is.
    {"https://search.example/fixed?q=lang", "https://search.example/fixed?q=lang"},
    // A "%" of the template that starts no escape is escaped alone; the word's escapes stay.
    {"https://search.example/?q=%%word%%&d=%%yyyy%%&r=100%",
     "https://search.example/?q={}&d=%25%25yyyy%25%25&r=100%25"},
};

inline const LookupWordCase kLookupWords[] = {
    {"JR1ABC", "%22JR1ABC%22", true},
    // A phrase as the sheet makes it: the blank between the quoted words is "+".
    {"東京都\" \"千代田区", "%22%E6%9D%B1%E4%BA%AC%E9%83%BD%22+%22%E5%8D%83%E4%BB%A3%E7%94%B0%E5%8C%BA%22", true},
    {"ｵｶｻﾞｷ\" \"ﾓｰﾋﾞﾙ",
     "%22%EF%BD%B5%EF%BD%B6%EF%BD%BB%EF%BE%9E%EF%BD%B7%22+%22%EF%BE%93%EF%BD%B0%EF%BE%8B%EF%BE%9E%EF%BE%99%22", true},
    {"A&B#C%D", "%22A%26B%23C%25D%22", true},
    {"a+b=c?d;e,f", "%22a%2Bb%3Dc%3Fd%3Be%2Cf%22", true},
    {"100%", "%22100%25%22", true},
    // A placeholder inside the word is not filled again.
    {"%%WORD%%", "%22%25%25WORD%25%25%22", true},
    {"--incognito", "%22--incognito%22", true},
    // The unreserved "~" goes out plain, which every server reads as "%7E".
    {"It's<b>~{x}", "%22It's%3Cb%3E~%7Bx%7D%22", true},
    {"C:\\x|y", "%22C%3A%5Cx%7Cy%22", true},
    {"𠮷野家", "%22%F0%A0%AE%B7%E9%87%8E%E5%AE%B6%22", true},
    {"@_.!*$", "%22@_.!*$%22", true},
    {"A B", "%22A+B%22", false},
    {"\"--incognito\" x", "%22%22--incognito%22+x%22", false},
    // The first "(...)" goes; a ")" before the "(" keeps the text.
    {"$(touch x)", "%22$%22", false},
    {"a)$(id)", "%22a)$(id)%22", false},
};

// The address the browser gets for a template and a word.
inline QString LookupAddress(const LookupTemplateCase &t, const LookupWordCase &w) {
  return QString::fromUtf8(t.address).replace(QStringLiteral("{}"), QString::fromUtf8(w.encoded));
}
