/*
 * Runs the fetch command: reads its options, downloads the element data and imports it, and can
 * import a transmitter list afterwards. FetchCommand settles the current time and hands over to
 * FetchCommandAt, which does the work for a given time. ParseArguments must succeed before
 * anything is requested. With a transmitter list the order is fixed: obtain the list, import the
 * elements, import the list, and a failure at one step keeps the later ones from running.
 */
#include "fetch_command.h"

#include <algorithm>

#include "catalogue_commands.h"
#include "command_line.h"
#include "elements/element_age.h"
#include "elements/fetch/fetch_cache.h"
#include "elements/text_fields.h"
#include "elements/transmitter_import.h"
#include "transmitter_commands.h"

namespace orb::tools {

using namespace elements;

namespace {

const std::string kCommand = "orbtool fetch";

// --transmitters SOURCE and --prefer TEXT: a transmitter list imported after the elements.
struct TransmitterOptions {
  std::string source;
  std::string prefer;
};

// False means bad usage: either error holds the message, or bad_already_said is set because the
// message is already on err. The options may be partly filled by then, so they are to be used only
// after true. Arguments are tried as transmitter options, then import options, then fetch's own,
// and what is left is taken as a URL.
bool ParseArguments(const std::vector<Argument>& args, FetchOptions& options,
                    TransmitterOptions& transmitters, std::string& error, std::ostream& err,
                    bool& bad_already_said) {
  bool interval_seen = false, timeout_seen = false;
  SingleValue transmitter_values[] = {{"--transmitters", &transmitters.source},
                                      {"--prefer", &transmitters.prefer}};
  for (const Argument& arg : args) {
    if (arg.kind == ArgumentKind::kOption &&
        (arg.name == "--transmitters" || arg.name == "--prefer")) {
      // An empty value is refused because an empty source or prefer means "not given" in the
      // checks further down; --transmitters= would otherwise be ignored silently.
      if (arg.value_missing || arg.value.empty()) {
        error = std::string(arg.name) + " needs a value";
        return false;
      }
      if (!TakeSingleValue(arg, transmitter_values, error)) return false;
      continue;
    }
    // This call writes its own message to err when the option is bad, hence the separate flag that
    // keeps the caller from printing an empty error.
    const ImportOptionResult taken = TakeImportOption(arg, kCommand, options.import, err);
    if (taken == ImportOptionResult::kBad) {
      bad_already_said = true;
      return false;
    }
    if (taken == ImportOptionResult::kTaken) continue;
    // Catches --min-interval or --timeout at the end of the line, which would otherwise be parsed
    // as an empty text.
    if (arg.kind == ArgumentKind::kOption && arg.value_missing) {
      error = std::string(arg.name) + " needs a value";
      return false;
    }
    const std::string& value = arg.value;
    if (arg.name == "--min-interval") {
      const std::optional<std::int64_t> seconds = ParseDuration(value);
      // The limit itself is allowed: 366d is 31622400 seconds and passes, 367d does not. The order
      // of the tests matters, as *seconds may be read only once it is known to hold a value.
      if (interval_seen || !seconds || *seconds > kMaxFetchIntervalS) {
        error = interval_seen ? "--min-interval given twice"
                              : "--min-interval \"" + value +
                                    "\" is not a duration such as 2h, 90m, 1h30m, 1d or 0 "
                                    "(at most 366d)";
        return false;
      }
      interval_seen = true;
      options.min_interval_s = *seconds;
      continue;
    }
    if (arg.name == "--timeout") {
      const std::optional<long> seconds = ParseDigits(value);
      // Both ends are allowed, so 1 and 3600 pass while 0 and 3601 are refused.
      if (timeout_seen || !seconds || *seconds < 1 || *seconds > 3600) {
        error = timeout_seen ? "--timeout given twice"
                             : "--timeout \"" + value + "\" is not 1 to 3600 seconds";
        return false;
      }
      timeout_seen = true;
      options.timeout_s = *seconds;
      continue;
    }
    // Has to come before the URL check, or a misspelt option would be reported as a bad URL.
    if (arg.kind == ArgumentKind::kUnknownOption) {
      error = "unknown option " + arg.text;
      return false;
    }
    if (!UrlIsUsable(arg.text, error)) return false;
    // The same URL twice is asked once.
    if (std::find(options.urls.begin(), options.urls.end(), arg.text) == options.urls.end()) {
      options.urls.push_back(arg.text);
    }
  }
  // Checked after the loop because URLs and options may come in any order; the same holds for
  // --prefer below.
  if (options.urls.empty() || options.import.objects_path.empty()) {
    error = "give the URLs and --objects PATH";
    return false;
  }
  if (!transmitters.prefer.empty() && transmitters.source.empty()) {
    error = "--prefer goes with --transmitters";
    return false;
  }
  return true;
}

}  // namespace

// The default interval and timeout are written out in the text, so a change to
// kDefaultFetchIntervalS or kDefaultFetchTimeoutS needs a change here too.
std::string FetchUsage() {
  return "  orbtool fetch URL... --objects PATH [--freq NAME=MHZ]... [--strict]\n"
         "                [--min-interval DURATION] [--timeout SECONDS]\n"
         "                [--transmitters FILE|URL [--prefer TEXT]]\n"
         "      Downloads element data (http, https and file URLs) and imports it as\n"
         "      import does: all URLs first, then one import; a faulty set is skipped\n"
         "      with a warning as import skips it (--strict: nothing written), any\n"
         "      other failure leaves the satellite file as it was. Each URL's last\n"
         "      download is kept with its ETag and Last-Modified in PATH's .FETCH\n"
         "      directory (OBJECTS.DAT ->\n"
         "      OBJECTS.FETCH/), so a repeat asks the server only whether the data\n"
         "      changed and imports the kept copy when not. No URL is asked again within\n"
         "      the minimum interval (default 2h; such as 90m, 1h30m, 1d, 0): the kept\n"
         "      copy is used, and nothing is sent. Every request that reaches the server\n"
         "      counts, a failed one too. Redirects are followed (at most 5; http may\n"
         "      lead to https, https only to https, never to a file). A download stops\n"
         "      after --timeout seconds (default 120) or at 16 MB; HTTP errors and cut\n"
         "      bodies, or a body longer than its Content-Length, are reported. A body\n"
         "      that is not element data is put aside there (FILE.not-imported) and the\n"
         "      kept copy stays. The kept files are the owner's only, without the user\n"
         "      and password a URL may give. File URLs are read every time.\n"
         "      --transmitters imports a transmitter list as import-transmitters does,\n"
         "      after the element data; an http(s) list is kept and asked again as\n"
         "      those are.\n"
         "      ORBTOOL_NOW=YYYY-MM-DDTHH:MM:SS (UTC) stands in for the clock.\n";
}

int FetchCommand(const std::vector<Argument>& args, std::ostream& out, std::ostream& err) {
  std::int64_t now_s = 0;
  std::string error;
  // The clock is settled before the arguments are read, so a bad time is reported ahead of any
  // mistake in them, also as bad usage.
  if (!CurrentUtcSeconds(now_s, error)) {
    err << kCommand << ": " << error << "\n";
    return kExitBadUsage;
  }
  return FetchCommandAt(args, now_s, out, err);
}

int RunFetchAt(const std::vector<std::string>& args, std::int64_t now_utc_s, std::ostream& out,
               std::ostream& err) {
  // Goes past the command table, so the flush and write check done there does not happen on this
  // path.
  return FetchCommandAt(ReadArguments(args, kFetchOptions), now_utc_s, out, err);
}

int FetchCommandAt(const std::vector<Argument>& args, std::int64_t now_utc_s, std::ostream& out,
                   std::ostream& err) {
  FetchOptions options;
  TransmitterOptions transmitter_options;
  std::string error;
  bool already_said = false;
  if (!ParseArguments(args, options, transmitter_options, error, err, already_said)) {
    if (!already_said) err << kCommand << ": " << error << "\n";
    return kExitBadUsage;
  }
  std::size_t skipped = 0;
  if (transmitter_options.source.empty()) {
    const bool written = FetchAndImport(options, now_utc_s, out, err, &skipped);
    return ImportExitCode(written, skipped);
  }
  // The list is read and checked before any element data is asked for, so a bad list leaves
  // everything as it was; it is imported once the elements are.
  std::vector<Transmitter> transmitters;
  // The list follows the same minimum interval and timeout as the element URLs.
  const TransmitterSource source{transmitter_options.source, options.import.objects_path,
                                 options.min_interval_s, options.timeout_s};
  if (!ObtainTransmitterList(source, now_utc_s, transmitters, err)) {
    err << "orbtool: nothing written\n";
    return kExitBadInput;
  }
  if (!FetchAndImport(options, now_utc_s, out, err, &skipped)) {
    return ImportExitCode(false, skipped);
  }
  // The elements are already in the satellite file here and are not taken back if this fails,
  // which is why the message names both outcomes.
  if (!ImportTransmitters(transmitters, {options.import.objects_path, transmitter_options.prefer},
                          out, err)) {
    err << "orbtool fetch: the element data is imported, the transmitter list is not\n";
    return kExitBadInput;
  }
  // Both imports succeeded, but skipped element sets still make the exit code 1.
  return ImportExitCode(true, skipped);
}

}  // namespace orb::tools
