object Form1: TForm
  Width = 640
  Height = 480
  object PackagePanel1: TPackagePanel
    Left = 0
    Top = 0
    Width = 32767
    Height = 32767
  end
  object Panel1: TPanel
    Left = -30000
    Top = -30000
    Width = 32767
    Height = 32767
  end
end
