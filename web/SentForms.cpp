/*
 * Builds the console-report script with the token spliced in, and turns a console message back
 * into forms only when it begins with that same token. Both sides share the JSON shape the script
 * writes: each form is an object with names, selects and sent, where sent is a list of name-value
 * pairs. ReadSentForms suits being handed every console message in turn, since a message without
 * the token, or whose rest is not a JSON array, comes back as nullopt.
 */
#include "SentForms.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// A file input sends its file: its name stands for it. An option is disabled by itself
// or its group and a select by itself or a fieldset, as `:disabled` says.
constexpr char kScript[] = R"JS((() => {
  const token = %1;
  const describe = ({form, data}) => {
    const controls = Array.from(form.elements);
    return {
      names: controls.map(c => c.name || '').filter(n => n),
      selects: controls.filter(c => c instanceof HTMLSelectElement).map(s => ({
        name: s.name, disabled: s.matches(':disabled'), multiple: s.multiple, listBox: s.multiple || s.size > 1,
        options: Array.from(s.options, o => ({
          value: o.value, label: o.label, disabled: o.matches(':disabled'), selected: o.selected}))})),
      sent: Array.from(data, ([name, value]) => [name, typeof value === 'string' ? value : value.name])
    };
  };
  let built = null;
  // Capturing at the window comes before any handler of the page; the entries are read
  // once the task is over, with whatever the page's handlers added to them.
  window.addEventListener('formdata', event => {
    if (!(event.target instanceof HTMLFormElement)) return;
    if (!built) {
      built = [];
      setTimeout(() => {
        const forms = built;
        built = null;
        console.log(token + JSON.stringify(forms.map(describe)));
      }, 0);
    }
    built.push({form: event.target, data: event.formData});
  }, true);
})();
)JS";

// Fields missing from a report read as empty text or false, the fallbacks of QJsonValue's toString
// and toBool, so a malformed select still yields an entry instead of failing.
HtmlSelect ReadSelect(const QJsonObject &o) {
  HtmlSelect select;
  select.name = o.value(QLatin1String("name")).toString();
  select.disabled = o.value(QLatin1String("disabled")).toBool();
  select.multiple = o.value(QLatin1String("multiple")).toBool();
  select.listBox = o.value(QLatin1String("listBox")).toBool();
  for (const QJsonValue &value : o.value(QLatin1String("options")).toArray()) {
    const QJsonObject option = value.toObject();
    HtmlOption read;
    read.value = option.value(QLatin1String("value")).toString();
    read.label = option.value(QLatin1String("label")).toString();
    read.disabled = option.value(QLatin1String("disabled")).toBool();
    // A selected option carries exactly one default-made mark; an unselected one carries none.
    if (option.value(QLatin1String("selected")).toBool()) read.selectedMarks.push_back({});
    select.options.push_back(std::move(read));
  }
  return select;
}

}  // namespace

QString SentFormsScript(const QString &token) {
  // A one-element JSON array gives the token quoted and escaped by the JSON writer; cutting the
  // brackets leaves that string literal, so abc becomes ["abc"] and then "abc", which is also a
  // valid JavaScript string literal for the script's token constant.
  const QByteArray quoted = QJsonDocument(QJsonArray{token}).toJson(QJsonDocument::Compact);
  return QString::fromLatin1(kScript).arg(QString::fromUtf8(quoted.mid(1, quoted.size() - 2)));
}

std::optional<std::vector<SentForm>> ReadSentForms(const QString &message, const QString &token) {
  // An empty token is refused because every message would start with it.
  if (token.isEmpty() || !message.startsWith(token)) return std::nullopt;
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(message.mid(token.size()).toUtf8(), &error);
  if (error.error != QJsonParseError::NoError || !doc.isArray()) return std::nullopt;
  std::vector<SentForm> forms;
  for (const QJsonValue &value : doc.array()) {
    // An element that is not an object reads as an empty object, giving a form with no names,
    // selects or entries.
    const QJsonObject o = value.toObject();
    SentForm form;
    for (const QJsonValue &name : o.value(QLatin1String("names")).toArray()) form.controlNames << name.toString();
    for (const QJsonValue &select : o.value(QLatin1String("selects")).toArray())
      form.selects.push_back(ReadSelect(select.toObject()));
    for (const QJsonValue &entry : o.value(QLatin1String("sent")).toArray()) {
      const QJsonArray pair = entry.toArray();
      // An entry shorter than two elements reads its missing parts as empty text, since
      // QJsonArray::at gives an undefined value past the end.
      form.entries.emplace_back(pair.at(0).toString(), pair.at(1).toString());
    }
    forms.push_back(std::move(form));
  }
  return forms;
}
