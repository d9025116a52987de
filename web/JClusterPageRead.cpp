#include "JClusterPageRead.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <functional>
#include <map>

namespace {

// %1: the mark's name, %2: the search fields as a regular expression's source, both as
// JSON strings. A form is marked "f" and its number among the document's forms, a control
// "c" and the number of its form, a script that never runs "s". A script never runs when
// it is classic script by its type and the browser ignores its text (a src, nomodule) or
// the text does not compile (the page's markup a script left open swallowed); a data
// block (JSON, a template) is read by the page's scripts, and a module cannot be compiled
// here: both are left unmarked.
constexpr char kReadScript[] = R"JS(((mark, fields) => {
  const searchFields = new RegExp(fields, 'i');
  const classic = /^(?:(?:text|application)\/(?:x-)?(?:java|ecma)script|text\/javascript1\.[0-5]|text\/(?:jscript|livescript))$/i;
  const typeOf = script => {
    const type = script.getAttribute('type'), language = script.getAttribute('language');
    if (type === '' || (type === null && !language)) return 'text/javascript';
    return type !== null ? type.trim() : 'text/' + language;
  };
  const neverRuns = script => {
    if (!searchFields.test(script.text) || !classic.test(typeOf(script))) return false;
    if (script.hasAttribute('src') || script.noModule) return true;
    try { new Function(script.text); } catch (e) { return e instanceof SyntaxError; }
    return false;
  };
  const read = doc => {
    const marked = [];
    const put = (element, value) => { element.setAttribute(mark, value); marked.push(element); };
    const forms = Array.from(doc.forms);
    forms.forEach((form, i) => put(form, 'f' + i));
    for (const control of doc.querySelectorAll('input, select, textarea, button')) {
      const form = forms.indexOf(control.form);
      if (form >= 0) put(control, 'c' + form);
    }
    for (const script of doc.scripts) if (neverRuns(script)) put(script, 's');
    const html = doc.documentElement.outerHTML;
    for (const element of marked) element.removeAttribute(mark);
    return html;
  };
  const framesOf = doc => Array.from(doc.querySelectorAll('iframe'), frame => {
    let inner = null;
    try { inner = frame.contentDocument; } catch (e) {}
    return {src: frame.getAttribute('src') || '', address: inner ? inner.baseURI : '',
            html: inner && inner.documentElement ? read(inner) : null, frames: inner ? framesOf(inner) : []};
  });
  return {html: document.documentElement ? read(document) : '', frames: framesOf(document)};
})(%1, %2))JS";

QString JsonString(const QString &text) {
  const QByteArray quoted = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
  return QString::fromUtf8(quoted.mid(1, quoted.size() - 2));
}

std::vector<JClusterFrame> FramesOf(const QJsonArray &array) {
  std::vector<JClusterFrame> frames;
  for (const QJsonValue &value : array) {
    const QJsonObject o = value.toObject();
    JClusterFrame frame;
    frame.src = o.value(QLatin1String("src")).toString();
    frame.address = o.value(QLatin1String("address")).toString();
    if (o.value(QLatin1String("html")).isString()) frame.html = o.value(QLatin1String("html")).toString();
    frame.frames = FramesOf(o.value(QLatin1String("frames")).toArray());
    frames.push_back(std::move(frame));
  }
  return frames;
}

}  // namespace

QString JClusterReadScript(const QString &markName) {
  QStringList fields;
  for (const char *field : kJClusterSearchFields) fields << QString::fromLatin1(field);
  fields << QStringLiteral("<form");
  return QString::fromLatin1(kReadScript).arg(JsonString(markName), JsonString(fields.join(u'|')));
}

std::optional<JClusterPageRead> JClusterPageReadOf(int errorCode, const QString &resultJson) {
  if (errorCode != 0) return std::nullopt;
  const QJsonObject o = QJsonDocument::fromJson(resultJson.toUtf8()).object();
  return JClusterPageRead{o.value(QLatin1String("html")).toString(),
                          FramesOf(o.value(QLatin1String("frames")).toArray())};
}

BuiltDocument ReadBuiltDocument(const QString &markedHtml, const QString &markName) {
  BuiltDocument doc;
  // The marks, each where it stood in the markup without them: at the end of its tag's
  // attributes (the browser writes an attribute added last after the others).
  std::map<qsizetype, QString> marks;
  if (markName.isEmpty()) {
    doc.html = markedHtml;
  } else {
    const QString head = QLatin1Char(' ') + markName + QStringLiteral("=\"");
    qsizetype copied = 0;
    for (qsizetype at = markedHtml.indexOf(head); at >= 0; at = markedHtml.indexOf(head, copied)) {
      const qsizetype valueEnd = markedHtml.indexOf(u'"', at + head.size());
      if (valueEnd < 0) break;
      doc.html += QStringView(markedHtml).mid(copied, at - copied);
      marks[doc.html.size()] = markedHtml.mid(at + head.size(), valueEnd - at - head.size());
      copied = valueEnd + 1;
    }
    doc.html += QStringView(markedHtml).mid(copied);
  }
  doc.forms = ReadHtmlForms(doc.html);
  const HtmlForms &forms = doc.forms;
  doc.owners.assign(forms.controls.size(), -1);
  if (markName.isEmpty()) {
    for (size_t i = 0; i < forms.controls.size(); ++i) doc.owners[i] = forms.controls[i].form;
    return doc;
  }
  const auto take = [&marks](qsizetype at, QChar kind) -> std::optional<QString> {
    const auto mark = marks.find(at);
    if (mark == marks.end() || !mark->second.startsWith(kind)) return std::nullopt;
    QString rest = mark->second.mid(1);
    marks.erase(mark);
    return rest;
  };
  std::map<QString, int> formOfMark;
  for (size_t f = 0; f < forms.forms.size(); ++f)
    if (const std::optional<QString> number = take(forms.forms[f].attributesEnd, u'f'))
      formOfMark[*number] = static_cast<int>(f);
  for (size_t i = 0; i < forms.controls.size(); ++i) {
    const std::optional<QString> number = take(forms.controls[i].attributesEnd, u'c');
    if (!number) continue;
    const auto form = formOfMark.find(*number);
    if (form == formOfMark.end())
      doc.complete = false;
    else
      doc.owners[i] = form->second;
  }
  // A script's text begins just after its start tag's ">".
  for (size_t t = 0; t < forms.texts.size(); ++t)
    if (forms.texts[t].span.begin > 0 && take(forms.texts[t].span.begin - 1, u's')) doc.scriptsNeverRun.push_back(t);
  for (const auto &[at, mark] : marks)
    if (!mark.startsWith(u's')) doc.complete = false;  // a form or a control the reader does not build
  return doc;
}
