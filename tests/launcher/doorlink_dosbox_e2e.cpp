// doorlink on a BBS whose archive processor is a DOS program, end to end: the BBS runs a
// symbolic link to the built doorlink by its full path, the MOXEL.EXE beside the link is
// the DOSBox wrapper exactly as doorlink(1) prints it, and the DOS program is a few bytes
// of 8086 code of our own that writes its command tail to a file.
//
// Skipped, saying so, on a machine without dosbox (scripts/bootstrap test installs it).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace {

using mox_test::TempFolder;

// A .COM program: DOS loads it at offset 100h of its segment, behind the program segment
// prefix, whose bytes 80h-FFh hold the command tail (a length byte, the text, a CR). It
// copies those 128 bytes into TAIL.BIN in the current folder. DOS starts a file as a .COM
// program when it lacks the "MZ" mark, whatever its extension, so it serves as MOXEL.EXE.
const unsigned char kTailWriter[] = {
    0xB4, 0x3C,        // 100  mov ah,3Ch      create a file
    0x31, 0xC9,        // 102  xor cx,cx       with no attributes
    0xBA, 0x20, 0x01,  // 104  mov dx,0120h    named at 120h
    0xCD, 0x21,        // 107  int 21h
    0x72, 0x10,        // 109  jc 011Bh        not created: end
    0x89, 0xC3,        // 10B  mov bx,ax       the handle
    0xB4, 0x40,        // 10D  mov ah,40h      write
    0xB9, 0x80, 0x00,  // 10F  mov cx,0080h    128 bytes
    0xBA, 0x80, 0x00,  // 112  mov dx,0080h    from offset 80h, the tail
    0xCD, 0x21,        // 115  int 21h
    0xB4, 0x3E,        // 117  mov ah,3Eh      close the handle
    0xCD, 0x21,        // 119  int 21h
    0xB8, 0x00, 0x4C,  // 11B  mov ax,4C00h    end with exit code 0
    0xCD, 0x21,        // 11E  int 21h
    'T',  'A',  'I',  'L', '.', 'B', 'I', 'N', 0x00,  // 120  the file name
};

// The wrapper as doorlink(1) shows it, with roff's escapes undone. The manual marks its
// start and end with comment lines; the text in between may use only \e (a backslash)
// and \- (a minus), so that what the reader sees is what runs here.
std::string WrapperFromManual() {
  std::ifstream manual(DOORLINK_MANUAL);
  std::string line, text;
  bool inside = false;
  while (std::getline(manual, line)) {
    if (line.starts_with(".\\\" The DOSBox test")) {
      inside = true;
    } else if (line.starts_with(".\\\" wrapper ends")) {
      return text;
    } else if (inside) {
      for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] != '\\') {
          text += line[i];
        } else if (i + 1 < line.size() && (line[i + 1] == 'e' || line[i + 1] == '-')) {
          text += line[++i] == 'e' ? '\\' : '-';
        } else {
          ADD_FAILURE() << "a roff escape the test does not undo: " << line;
        }
      }
      text += '\n';
    }
  }
  ADD_FAILURE() << "no wrapper between the marks in " << DOORLINK_MANUAL;
  return "";
}

bool DosboxOnPath() {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path != nullptr ? path : "");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    if (!folder.empty() && access((folder + "/dosbox").c_str(), X_OK) == 0) return true;
  }
  return false;
}

// The command tail that the DOS program found: the text behind the length byte. A tail
// whose CR is not where its length says is returned with a note, so that it fails loudly.
std::string TailText(const std::string& bytes) {
  if (bytes.size() != 128) return "(TAIL.BIN holds " + std::to_string(bytes.size()) + " bytes)";
  const std::size_t length = static_cast<unsigned char>(bytes[0]);
  if (length > 126 || bytes[1 + length] != '\r') return "(no CR behind the tail)" + bytes;
  return bytes.substr(1, length);
}

class DoorlinkInDosbox : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!DosboxOnPath()) {
      GTEST_SKIP() << "dosbox not found on PATH: the DOS emulator test is skipped "
                      "(scripts/bootstrap test installs the package dosbox)";
    }
    // DOSBox writes its settings into ~/.dosbox on first start: a home of the test's own.
    root.MakeFolder("home");
    root.MakeFolder("bbs");
    root.WriteFile("c/MOXEL/MOXEL.EXE",
                   std::string(reinterpret_cast<const char*>(kTailWriter), sizeof kTailWriter));
    root.WriteFile("c/MOXEL/MOXEL.CFG", "1\r\n");
    std::string wrapper = WrapperFromManual();
    const std::string documented = "drive_c=/srv/bbs/c ";
    const std::size_t at = wrapper.find(documented);
    ASSERT_NE(at, std::string::npos) << wrapper;
    wrapper.replace(at, documented.size(), "drive_c=" + root / "c" + " ");
    root.WriteFile("door/MOXEL.EXE", wrapper, 0755);
    // Installed as doorlink(1) says: a link beside MOXEL.EXE to the program elsewhere.
    ASSERT_EQ(symlink(DOORLINK_BINARY, (root / "door/doorlink").c_str()), 0);
  }

  // Runs the link by its full path in the folder cwd, as a BBS would, and gives what it
  // wrote; the lines come on standard output, as there is no controlling terminal.
  std::string Run(const std::vector<std::string>& args, const std::string& cwd) {
    int out[2];
    if (pipe(out) != 0) return "(no pipe)";
    std::vector<std::string> held = {root / "door/doorlink"};
    held.insert(held.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : held) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
      setsid();
      dup2(out[1], STDOUT_FILENO);
      dup2(out[1], STDERR_FILENO);
      close(out[0]);
      close(out[1]);
      if (chdir(cwd.c_str()) != 0) _exit(120);
      setenv("HOME", (root / "home").c_str(), 1);
      execv(argv[0], argv.data());
      _exit(121);
    }
    close(out[1]);
    std::string output;
    char buffer[512];
    ssize_t n;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0) {
      output.append(buffer, static_cast<std::size_t>(n));
    }
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    return output;
  }

  // The tail written by the DOS program, which is then removed for the next run.
  std::string TakeTail() {
    const std::string bytes = root.ReadFile("c/MOXEL/TAIL.BIN");
    std::filesystem::remove(root / "c/MOXEL/TAIL.BIN");
    return TailText(bytes);
  }

  static std::string Announced(const std::string& line) {
    return "INTERFACING... Parameters: " + line + "\n";
  }

  TempFolder root;
};

TEST_F(DoorlinkInDosbox, TheDosProgramGetsTheRebuiltLine) {
  // The DOS shell hands a program its tail behind one blank, as COMMAND.COM does.
  struct Case {
    std::vector<std::string> args;
    const char* cwd;
    std::string tail;
  };
  // clang-format off
  const Case cases[] = {
      {{"a", "b", "c", "d"},                              "bbs",  " /F:a /B:b c d SKIP"},
      {{},                                                "bbs",  " /F: /B: SKIP"},
      {{"UPLOAD.ZIP", "38400"},                           "bbs",  " /F:UPLOAD.ZIP /B:38400 SKIP"},
      // The debug call starts the MOXEL.EXE of the current folder.
      {{"D", "x"},                                        "door", " DEBUG SKIP"},
      // Neither the wrapper's shell nor DOSBox does anything with these.
      {{"a;b", "$(touch x)", "'q'", "\"w\"", "*", "`y`"}, "bbs",  " /F:a;b /B:$(touch x) 'q' \"w\" * `y` SKIP"},
  };
  // clang-format on
  for (const Case& c : cases) {
    std::string output = Run(c.args, root / c.cwd);
    EXPECT_NE(output.find(Announced(c.tail.substr(1))), std::string::npos) << output;
    EXPECT_EQ(output.find("Error"), std::string::npos) << output;
    EXPECT_EQ(TakeTail(), c.tail) << output;
  }
  EXPECT_EQ(root.List("bbs"), std::vector<std::string>{});
  EXPECT_EQ(root.List("c/MOXEL"), (std::vector<std::string>{"MOXEL.CFG", "MOXEL.EXE"}));
}

TEST_F(DoorlinkInDosbox, ALongLineArrivesCut) {
  const std::string p1(100, '1'), p2(40, '2');
  std::string output = Run({p1, p2, "c"}, root / "bbs");
  const std::string line = "/F:" + p1 + " /B:" + p2 + " c SKIP";
  EXPECT_NE(output.find(Announced(line)), std::string::npos) << output;
  // doorlink passes the first 126 characters, "/F:", the 1s, " /B:" and 19 2s; behind the
  // DOS shell's blank there is room for 125 of them.
  ASSERT_EQ(line.substr(0, 126), "/F:" + p1 + " /B:" + std::string(19, '2'));
  EXPECT_EQ(TakeTail(), " " + line.substr(0, 125));
}

TEST_F(DoorlinkInDosbox, WhatTheDosShellWouldActOnIsRefused) {
  for (const char* param : {">MOXEL.CFG", "<MOXEL.CFG", "a|b", "100%", "%PATH%"}) {
    std::string output = Run({param}, root / "bbs");
    EXPECT_NE(output.find("MOXEL.EXE: DOSBox would act on % < > | in: /F:" + std::string(param) +
                          " /B: SKIP\n"),
              std::string::npos)
        << output;
    EXPECT_EQ(root.ReadFile("c/MOXEL/MOXEL.CFG"), "1\r\n") << param;
    EXPECT_EQ(root.List("c/MOXEL"), (std::vector<std::string>{"MOXEL.CFG", "MOXEL.EXE"})) << param;
  }
}

}  // namespace
