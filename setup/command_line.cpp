#include "setup/command_line.h"

#include <getopt.h>

#include <string_view>
#include <utility>
#include <vector>

namespace setup {

namespace {

enum LongOnly {
  kPrintOption = 256,
  kCheckOption,
  kEmulatorConfigOption,
  kFindEmulatorConfigOption,
  kSetOption
};

const option kOptions[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {"print", no_argument, nullptr, kPrintOption},
    {"check", no_argument, nullptr, kCheckOption},
    {"dosbox-conf", required_argument, nullptr, kEmulatorConfigOption},
    {"dosbox", no_argument, nullptr, kFindEmulatorConfigOption},
    {"set", required_argument, nullptr, kSetOption},
    {nullptr, 0, nullptr, 0},
};

std::string Quoted(std::string_view word) {
  return "'" + std::string(word) + "'";
}

// The option's full name, as the user may have typed only its beginning.
std::string NameOf(int value) {
  for (const option& o : kOptions) {
    if (o.name != nullptr && o.val == value) return std::string("--") + o.name;
  }
  return std::string("-") + static_cast<char>(value);
}

bool IsOption(int value) {
  for (const option& o : kOptions) {
    if (o.name != nullptr && o.val == value) return true;
  }
  return false;
}

CommandLine Wrong(std::string error) {
  CommandLine line;
  line.RunMode = CommandLine::Mode::kWrong;
  line.Error = std::move(error);
  return line;
}

// An option the parser refused, `word` the argument it stands in, with the messages of the
// usual parser, which would print them itself under argv[0]'s name (a full path, often)
// rather than the program's.
CommandLine WrongOption(std::string_view word) {
  if (optopt == 0 && word.substr(0, 2) == "--") {
    // The beginning of more than one option: the parser tells that apart from an unknown
    // option only in the message it would print itself.
    const std::string_view typed = word.substr(2, word.find('=') - 2);
    std::string possibilities;
    int matches = 0;
    for (const option& o : kOptions) {
      if (o.name == nullptr || std::string_view(o.name).substr(0, typed.size()) != typed) continue;
      possibilities += " " + Quoted(std::string("--") + o.name);
      ++matches;
    }
    if (matches > 1) {
      return Wrong("option " + Quoted(word) + " is ambiguous; possibilities:" + possibilities);
    }
  }
  if (optopt == 0) return Wrong("unrecognized option " + Quoted(word));
  if (IsOption(optopt) && word.substr(0, 2) == "--") {
    return Wrong("option " + Quoted(NameOf(optopt)) + " doesn't allow an argument");
  }
  return Wrong("invalid option -- " + Quoted(std::string(1, static_cast<char>(optopt))));
}

// The mode that the options given choose: --set, with --check done first, wins over
// --check alone; --print; else the editor.
CommandLine WithMode(CommandLine line, bool print, bool check) {
  if (print) line.RunMode = CommandLine::Mode::kPrint;
  if (check) line.RunMode = CommandLine::Mode::kCheck;
  if (!line.Settings.empty()) {
    line.CheckFirst = check;
    line.RunMode = CommandLine::Mode::kSet;
  }
  return line;
}

}  // namespace

CommandLine ParseCommandLine(int argc, char** argv) {
  // The parser moves the operands behind the options in the array it is given.
  std::vector<char*> args(argv, argv + argc);
  args.push_back(nullptr);
  CommandLine line;
  bool print = false, check = false;
  opterr = 0;  // messages are ours, under the program's name
  optind = 0;  // a fresh start, also for a second parse in the same process
  for (;;) {
    const int c = getopt_long(argc, args.data(), ":hV", kOptions, nullptr);
    if (c == -1) break;
    const std::string_view word =
        optind > 0 && optind <= argc ? args[static_cast<std::size_t>(optind - 1)] : "";
    switch (c) {
      case 'h':
        line.RunMode = CommandLine::Mode::kHelp;
        return line;
      case 'V':
        line.RunMode = CommandLine::Mode::kVersion;
        return line;
      case kPrintOption:
        print = true;
        break;
      case kCheckOption:
        check = true;
        break;
      case kEmulatorConfigOption:
        // An empty name would pass for the option not given: the drives would silently be
        // the variable's, or none.
        if (*optarg == '\0') return Wrong("option '--dosbox-conf' requires a file name");
        line.EmulatorConfig = optarg;
        break;
      case kFindEmulatorConfigOption:
        line.FindEmulatorConfig = true;
        break;
      case kSetOption:
        line.Settings.emplace_back(optarg);
        break;
      case ':':
        return Wrong("option " + Quoted(NameOf(optopt)) + " requires an argument");
      default:
        return WrongOption(word);
    }
  }
  if (print && check) return Wrong("--print and --check cannot be used together");
  if (line.FindEmulatorConfig && !line.EmulatorConfig.empty()) {
    return Wrong("--dosbox and --dosbox-conf cannot be used together");
  }
  if (print && !line.Settings.empty()) {
    return Wrong("--print and --set cannot be used together");
  }
  if (optind < argc) line.Folder = args[static_cast<std::size_t>(optind++)];
  if (optind < argc)
    return Wrong("extra operand " + Quoted(args[static_cast<std::size_t>(optind)]));
  return WithMode(std::move(line), print, check);
}

}  // namespace setup
