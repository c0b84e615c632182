"""What a terminal (or whoever writes to it) may send that is no key: reports too long for
any decoder, coordinates beyond every screen, sequences never finished, strings meant for
the terminal's title or its graphics. None of it may end the program, read as Esc or type a
character. Esc twice within the escape delay is the one key among them: Alt+Esc, which
answers no question either.
"""

# (what it is, the bytes, the key as the probe logs it: "" for none)
JUNK = [
    ("mouse report of 40 parameters", "\x1b[<" + "1;" * 39 + "M", ""),
    ("mouse report at huge coordinates", "\x1b[<0;2147483648;4294967296M", ""),
    ("sequence never finished", "\x1b[1;2;3", ""),
    ("mouse report that never comes", "\x1b[M", ""),
    ("window title", "\x1b]0;yes\x07", ""),
    ("device control string", "\x1bPq#0;2;0;0;0yn\x1b\\", ""),
    ("application program command", "\x1b_Gi=31;y\x1b\\", ""),
    ("Esc twice", "\x1b\x1b", "0,1"),
    ("5,000 digits", "\x1b[" + "7" * 5000, ""),
]

