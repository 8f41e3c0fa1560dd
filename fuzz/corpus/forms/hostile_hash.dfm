object Form1: TForm
  object PackagePanel1: TPackagePanel
    Width = 400
    Height = 300
    _PreviewPassWord = '$argon2id$v=19$m=1048576,t=8,p=1$c2FsdHNhbHRzYWx0c2FsdA$aGFzaGhhc2hoYXNoaGFzaGhhc2hoYXNoaGFzaGhhc2g'
  end
end
