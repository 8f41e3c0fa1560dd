#!/usr/bin/env bash
# check_guide.sh GUIDE ROOT
# Every code block of the developer's guide is an excerpt of a file: the line
# before it names the file ("From `examples/apps/...`:"), and the block's text
# is in that file as it stands. A block naming no file, or a file that no
# longer holds the text, fails.
set -euo pipefail
guide=$1 root=$2
perl -e '
  my ($guide, $root) = @ARGV;
  open(my $g, "<:encoding(UTF-8)", $guide) or die "cannot read $guide\n";
  my @lines = <$g>;
  my ($failed, $blocks, $file, $in, $body, $start) = (0, 0, undef, 0, "", 0);
  for my $i (0 .. $#lines) {
    my $line = $lines[$i];
    if (!$in && $line =~ /^From `([^`]+)`:\s*$/) { $file = $1; next; }
    if ($line =~ /^```/) {
      if (!$in) { $in = 1; $body = ""; $start = $i + 1; next; }
      $in = 0; $blocks++;
      if (!defined $file) { print "$guide:$start: a code block that names no file\n"; $failed = 1; next; }
      if (!open(my $f, "<:encoding(UTF-8)", "$root/$file")) { print "$guide:$start: no file $file\n"; $failed = 1; }
      else { local $/; my $text = <$f>; if (index($text, $body) < 0) { print "$guide:$start: the block is not in $file\n"; $failed = 1; } }
      undef $file; next;
    }
    if ($in) { $body .= $line; next; }
    undef $file if $line =~ /\S/;
  }
  die "$guide: no code blocks\n" unless $blocks;
  exit $failed;
' "$guide" "$root"
