#!/usr/bin/perl
# Writes and reads Palm database files with Palm::PDB, an implementation of the
# format independent of ours, so the tests can check our reader and writers.
#
#   palm_pdb_referee.pl write DESCRIPTION OUT.pdb   writes the described database
#   palm_pdb_referee.pl dump IN.pdb                 prints its description
#
# A description is text, one item a line, numbers in decimal, bytes in hex:
#   form resource|record
#   name HEX                the name bytes (without the terminator)
#   attributes N
#   version N
#   dates CREATED MODIFIED BACKUP
#   modnum N
#   seed N
#   type HEX8
#   creator HEX8
#   resource TYPEHEX8 ID HEX|-      (resource form, in list order)
#   record ATTRIBUTES HEX|-         (record form, in list order)
use strict;
use warnings;
use Palm::PDB;
use Palm::Raw;

&Palm::PDB::RegisterPRCHandlers("Palm::Raw", ["", ""]);

use constant EPOCH_1904 => 2082844800;

my @database_bits = (
  [0x0001, 'ResDB'], [0x0002, 'ReadOnly'], [0x0004, 'AppInfoDirty'], [0x0008, 'Backup'],
  [0x0010, 'OKToInstallNewer'], [0x0020, 'ResetAfterInstall'], [0x0040, 'CopyPrevention'],
  [0x0080, 'Stream'], [0x0100, 'Hidden'], [0x0200, 'LaunchableData'], [0x0400, 'Recyclable'],
  [0x0800, 'Bundle'], [0x8000, 'Open'],
);

sub hex_of { my $h = unpack('H*', $_[0]); return $h eq '' ? '-' : $h; }
sub bytes_of { return $_[0] eq '-' ? '' : pack('H*', $_[0]); }

sub database_attributes {
  my ($pdb) = @_;
  my $a = 0;
  for my $bit (@database_bits) { $a |= $bit->[0] if $pdb->{attributes}{$bit->[1]}; }
  $a |= 0x0001 if $pdb->{attributes}{resource};
  return $a;
}

sub record_attributes {
  my ($r) = @_;
  my $a = 0;
  my $at = $r->{attributes};
  if ($at->{expunged} || $at->{deleted} || $at->{Delete} || $at->{Busy}) {
    $a |= 0x08 if $at->{archive};
  } else {
    $a = ($r->{category} || 0) & 0x0f;
  }
  $a |= 0x80 if $at->{expunged} || $at->{Delete};
  $a |= 0x40 if $at->{dirty} || $at->{Dirty};
  $a |= 0x20 if $at->{deleted} || $at->{Busy};
  $a |= 0x10 if $at->{private} || $at->{Secret};
  return $a;
}

sub dump_database {
  my ($path) = @_;
  my $pdb = Palm::PDB->new;
  $pdb->Load($path);
  my $resource = $pdb->{attributes}{ResDB} || $pdb->{attributes}{resource};
  print "form ", ($resource ? "resource" : "record"), "\n";
  print "name ", hex_of($pdb->{name}), "\n";
  print "attributes ", database_attributes($pdb), "\n";
  print "version $pdb->{version}\n";
  printf "dates %d %d %d\n", ($pdb->{ctime} + EPOCH_1904) & 0xFFFFFFFF,
    ($pdb->{mtime} + EPOCH_1904) & 0xFFFFFFFF, ($pdb->{baktime} + EPOCH_1904) & 0xFFFFFFFF;
  print "modnum $pdb->{modnum}\n";
  print "seed $pdb->{uniqueIDseed}\n";
  print "type ", hex_of($pdb->{type}), "\n";
  print "creator ", hex_of($pdb->{creator}), "\n";
  if ($resource) {
    for my $r (@{$pdb->{resources} || []}) {
      print "resource ", hex_of($r->{type}), " $r->{id} ", hex_of($r->{data}), "\n";
    }
  } else {
    for my $r (@{$pdb->{records} || []}) {
      print "record ", record_attributes($r), " ", hex_of($r->{data}), "\n";
    }
  }
}

sub write_database {
  my ($description, $path) = @_;
  open(my $in, '<', $description) or die "cannot read $description: $!\n";
  my $pdb = Palm::Raw->new;
  $pdb->{attributes} = {};
  my $form = 'resource';
  my $next_id = 1;
  my ($attributes, @resources, @records) = (0);
  while (my $line = <$in>) {
    chomp $line;
    next if $line eq '';
    my ($key, @v) = split / /, $line;
    if ($key eq 'form') { $form = $v[0]; }
    elsif ($key eq 'name') { $pdb->{name} = bytes_of($v[0]); }
    elsif ($key eq 'attributes') { $attributes = $v[0]; }
    elsif ($key eq 'version') { $pdb->{version} = $v[0]; }
    elsif ($key eq 'dates') {
      $pdb->{ctime} = $v[0] - EPOCH_1904;
      $pdb->{mtime} = $v[1] - EPOCH_1904;
      $pdb->{baktime} = $v[2] - EPOCH_1904;
    }
    elsif ($key eq 'modnum') { $pdb->{modnum} = $v[0]; }
    elsif ($key eq 'seed') { $pdb->{uniqueIDseed} = $v[0]; }
    elsif ($key eq 'type') { $pdb->{type} = bytes_of($v[0]); }
    elsif ($key eq 'creator') { $pdb->{creator} = bytes_of($v[0]); }
    elsif ($key eq 'resource') {
      push @resources, { type => bytes_of($v[0]), id => $v[1], data => bytes_of($v[2]) };
    }
    elsif ($key eq 'record') {
      my $a = $v[0];
      my $r = { data => bytes_of($v[1]), id => $next_id++, attributes => {}, category => 0 };
      if ($a & 0xa0) { $r->{attributes}{archive} = 1 if $a & 0x08; }
      else { $r->{category} = $a & 0x0f; }
      $r->{attributes}{expunged} = 1 if $a & 0x80;
      $r->{attributes}{dirty} = 1 if $a & 0x40;
      $r->{attributes}{deleted} = 1 if $a & 0x20;
      $r->{attributes}{private} = 1 if $a & 0x10;
      push @records, $r;
    }
    else { die "unknown line: $line\n"; }
  }
  for my $bit (@database_bits) { $pdb->{attributes}{$bit->[1]} = 1 if $attributes & $bit->[0]; }
  $pdb->{attributes}{ResDB} = 1 if $form eq 'resource';
  if ($form eq 'resource') { $pdb->{resources} = \@resources; }
  else { $pdb->{records} = \@records; }
  # Palm::PDB warns on stdout about empty records; keep stdout for results.
  open(my $saved, '>&', \*STDOUT);
  open(STDOUT, '>', '/dev/null');
  $pdb->Write($path);
  open(STDOUT, '>&', $saved);
}

my $command = shift @ARGV or die "usage: $0 write DESCRIPTION OUT | dump IN\n";
if ($command eq 'dump') { dump_database($ARGV[0]); }
elsif ($command eq 'write') { write_database($ARGV[0], $ARGV[1]); }
else { die "unknown command $command\n"; }
