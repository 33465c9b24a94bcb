/*
 * Writes each difference as one line, plain or JSON. Every line is built between Start, which
 * counts it and gives the buffer to append to, and End, which closes it and passes the buffer on
 * once a block has gathered. Whatever is still below a block at the end waits for Flush, as
 * destroying the writer does not send it.
 */
#include "account_text/diff_writer.h"

#include <string>

#include "account_text/record_text.h"
#include "bank/account_changes.h"

namespace hord {
namespace {

// Record bytes as a JSON string: glyphs hold no control character, so only the quote and the
// backslash need escapes.
void AppendJsonText(std::string& out, std::string_view cp437) {
  out += '"';
  // Goes byte by byte so that a backslash can be put in front of just the byte that needs it.
  for (char c : cp437) {
    if (c == '"' || c == '\\') out += '\\';
    AppendRecordText(out, std::string_view(&c, 1));
  }
  out += '"';
}

// A field's value in JSON: a number as it is, text as a string.
void AppendJsonValue(std::string& out, const AccountRecord& record, AccountField field) {
  const FieldKind kind = FieldOf(field).kind;
  const std::string text = FieldText(record, field);
  if (IsCounter(kind) || kind == FieldKind::kPackedReal) {
    out += text;
  } else {
    AppendJsonText(out, text);
  }
}

}  // namespace

void DiffWriter::Changed(const AccountRecord& before, const AccountRecord& after) {
  // Start and End run once per field, so an account with three changed fields adds three to the
  // count. Both forms name the account as in after, so a changed name is listed under the new one.
  for (const FieldChange& change : ChangedFields(before, after)) {
    std::string& out = Start();
    if (!json_) {
      out += "~ ";
      AppendRecordText(out, after.NameView());
      out += ": ";
      AppendRecordText(out, ChangeText(change, with_passwords_));
    } else {
      out += "{\"change\":\"changed\",\"name\":";
      AppendJsonText(out, after.NameView());
      out += ",\"field\":\"" + std::string(change.label) + "\"";
      // Without passwords, a secret field's object still names the field but leaves out both
      // values.
      if (!change.secret || with_passwords_) {
        out += ",\"old\":";
        AppendJsonValue(out, before, change.field);
        out += ",\"new\":";
        AppendJsonValue(out, after, change.field);
      }
      out += '}';
    }
    End();
  }
}

void DiffWriter::EmptyRecords(int32_t before, int32_t after) {
  // Has to come before Start, which would count a difference.
  if (before == after) return;
  std::string& out = Start();
  const std::string old_count = std::to_string(before);
  const std::string new_count = std::to_string(after);
  out += json_
             ? "{\"change\":\"empty records\",\"old\":" + old_count + ",\"new\":" + new_count + "}"
             : "* empty records: " + old_count + " -> " + new_count;
  End();
}

void DiffWriter::Presence(const char* change, char mark, const AccountRecord& account) {
  std::string& out = Start();
  if (json_) {
    out += "{\"change\":\"" + std::string(change) + "\",\"name\":";
    AppendJsonText(out, account.NameView());
    out += '}';
  } else {
    out += mark;
    out += ' ';
    AppendRecordText(out, account.NameView());
  }
  End();
}

std::string& DiffWriter::Start() {
  ++differences_;
  return writer_.buffer();
}

void DiffWriter::End() {
  writer_.buffer() += '\n';
  // Checked only after a line is complete, so a block sent from here never ends in the middle of a
  // line.
  writer_.MaybeFlush();
}

}  // namespace hord
